#ifndef GRID_DISTANCE_RECORD_FIELDS_H_
#define GRID_DISTANCE_RECORD_FIELDS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "coordinate.h"
#include "input.h"
#include "record_projection.h"

// The rules for a record's fields that every record format shares: what a
// coordinate is, what a header names, and why a record gives no pair.

// The names of the pair's four fields, in order.
inline constexpr std::string_view kPairNames[4] = {"x1", "y1", "x2", "y2"};

// A field as a coordinate, as the dialogue reads one: an optional sign
// directly followed by decimal digits (leading zeros ignored), in the 32-bit
// range, and nothing else (the readers drop the blanks around an unquoted
// field; those inside quotes are text). Sets `out_of_range` for a sign and
// digits beyond the range.
std::optional<int32_t> coordinate_of(std::string_view text, bool& out_of_range);

// A field's value when it is a whole number in the 32-bit range however it
// is written: as a coordinate, with a fraction of zeros (3.0, 3.), with an
// exponent (1E+01, 30e-1), or both (-0.0), and nothing else. 1.5 and 1e10
// are not. Sets `out_of_range` for a whole number beyond the
// range (1e10, 1e400).
std::optional<int32_t> whole_number(std::string_view text, bool& out_of_range);

// Whether `c` is a blank around or between fields: a space or a tab. (A
// carriage return never reaches a reader: the line ends are line feeds by
// then. A vertical tab or form feed is text, as in the manual.)
inline bool is_field_blank(char c) { return c == ' ' || c == '\t'; }

// `text` without the blanks around it.
std::string_view trimmed(std::string_view text);

// Whether every one of `fields` is empty or blank: a spreadsheet's empty
// row (",,,"), which gives no record, as an empty line gives none.
bool all_empty(const std::vector<std::string_view>& fields);

// Whether `field` is `name` in any case (ASCII letters), the blanks around
// each ignored: how header fields and JSON members are matched.
bool names(std::string_view field, std::string_view name);

// Which fields are the pair, as --columns says: by default x1, y1, x2 and
// y2 as a header names them (else a four-field header's, or a record's,
// first four); or the header's columns of four names (any case, blanks
// around ignored); or four 1-based positions, in files read without a
// header.
struct ColumnChoice {
  enum Kind { kDefault, kNames, kPositions };
  Kind kind = kDefault;
  std::string names[4];
  std::size_t positions[4] = {};  // 0-based
};

// Why a record gives no pair, one kind each; diagnostics.h puts it in words.
namespace problem {
// `fields` fields, where `wanted` were due: a pair's four, the header's, or
// the highest of --columns' positions (at least).
struct FieldCount {
  enum Due { kPair, kHeader, kColumns };
  long fields = 0;
  long wanted = 0;
  Due due = kPair;
};
// The field `name` holds no coordinate: `text` as written (at most
// kQuoteLimit bytes, `cut` when it went on), or for JSON a value of another
// kind, `kind` ("a string", "true", ...).
struct BadValue {
  std::string name;
  std::string text;
  bool cut = false;
  bool out_of_range = false;  // a whole number outside the range
  std::string kind;
};
// The JSON member `name` is missing.
struct Missing {
  std::string name;
};
// A quoted CSV field still open at the end of its file, or after `bound`
// bytes (0: at the end).
struct UnclosedQuote {
  std::size_t bound = 0;
};
// Not JSON: `detail`, at `column` (1-based, in bytes) of the record's
// line. When more than the error's line was passed over to where a value
// can start again, lines `first_line` to `last_line` were.
struct JsonSyntax {
  std::string detail;
  long column = 0;
  int64_t first_line = 0;
  int64_t last_line = 0;
};
// A top-level JSON array begun at `column` of the record's line and not
// closed before the end of its source (its elements were read).
struct UnclosedArray {
  long column = 0;
};
// JSON, but `kind` (an array, a number...) and no object.
struct NotObject {
  std::string kind;
};
// Longer than `bound` bytes.
struct TooLong {
  std::size_t bound = 0;
};
// A header that does not say which columns are the pair: it lacks the
// column `missing` that --columns names, or (`missing` empty) it names no
// x1, y1, x2 and y2 and has `columns.size()` columns, not four. The whole
// source is refused. At most kListed of its columns are kept, and `count`
// says how many it has.
struct UnknownColumns {
  static constexpr std::size_t kListed = 12;
  std::vector<std::string> columns;
  std::size_t count = 0;
  std::string missing;
};
}  // namespace problem

using RecordProblem =
    std::variant<problem::FieldCount, problem::BadValue, problem::Missing,
                 problem::UnclosedQuote, problem::JsonSyntax,
                 problem::NotObject, problem::TooLong, problem::UnknownColumns,
                 problem::UnclosedArray>;

// The outcome of reading one record.
struct RecordRead {
  enum Status { kPair, kRejected, kEnd };
  Status status = kEnd;
  int32_t values[4] = {};  // x1 y1 x2 y2, for kPair
  Location where;          // the record's first line, for kRejected
  RecordProblem problem;   // for kRejected
};

// A rejected record.
RecordRead rejected(RecordProblem problem, Location where = {});

// Where the pair stands in a file's records: the first four fields, the
// columns that its header names, or those that --columns gives. Shared by
// the formats whose records are fields (lines, tsv, csv); each source
// starts anew.
class PairColumns {
 public:
  explicit PairColumns(const ColumnChoice& choice = {});

  // For a new source: no header read yet.
  void reset();

  // What the first record of a source is.
  enum First {
    kData,     // a record: no header (or none looked for, with positions)
    kHeader,   // a header, taken: it says where the pair is
    kRefused,  // a header that does not say: the source is not read
  };
  // Reads `fields`, the first record of a source. By default it is a
  // header when it names x1, y1, x2 and y2 (in any case, blanks around
  // ignored; other fields may be anything), or when it has at least four
  // fields and none is a number (3, 1.5, 1E+01): then with four fields
  // they are the pair, with any other count the source is refused. With
  // names it is always the header, and refused without one of them; with
  // positions it is data. After a header every record has as many fields.
  First take_first(const std::vector<std::string_view>& fields);
  // Why the source was refused, after kRefused.
  const problem::UnknownColumns& refusal() const { return refusal_; }

  // The pair that a record's fields give, or why they give none (its place
  // is the caller's to set). Fields are as written, without the blanks
  // around an unquoted one.
  RecordRead pair_of(const std::vector<std::string_view>& fields) const;

  // Whether the records are four fields in order, x1 y1 x2 y2: no header,
  // or one of exactly those four, and no other choice of columns.
  bool plain() const;
  // The lane's layout of the records, when the pair is their first four
  // fields: kFields when plain(), kLeadingFields when more follow.
  std::optional<fast_lane::Layout> layout(char separator) const;
  // Where the pair stands among a record's fields and how many it has, as
  // a projection of the records for the lane, when a header or --columns'
  // positions have said (and not plain()).
  std::optional<Projection> projection(char separator) const;

 private:
  void refuse(const std::vector<std::string_view>& fields, std::string missing);

  ColumnChoice choice_;
  std::size_t header_fields_ = 0;  // 0: no header
  std::size_t least_fields_ = 4;   // without a header
  bool exactly_ = true;            // without a header: that many, no more
  std::size_t columns_[4] = {0, 1, 2, 3};
  std::string names_[4];
  problem::UnknownColumns refusal_;
};

#endif  // GRID_DISTANCE_RECORD_FIELDS_H_
