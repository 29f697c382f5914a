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

// The rules for a record's fields that every record format shares: what a
// coordinate is, what a header names, and why a record gives no pair.

// The names of the pair's four fields, in order.
inline constexpr std::string_view kPairNames[4] = {"x1", "y1", "x2", "y2"};

// A field as a coordinate, as the dialogue reads one: an optional sign
// directly followed by decimal digits (leading zeros ignored), in the 32-bit
// range; blanks around it are ignored. Sets `out_of_range` for a sign and
// digits beyond the range.
std::optional<int32_t> coordinate_of(std::string_view text, bool& out_of_range);

// A field's value when it is a whole number in the 32-bit range however it
// is written: as a coordinate, with a fraction of zeros (3.0, 3.), with an
// exponent (1E+01, 30e-1), or both (-0.0); blanks around it are ignored.
// 1.5 and 1e10 are not. Sets `out_of_range` for a whole number beyond the
// range (1e10, 1e400).
std::optional<int32_t> whole_number(std::string_view text, bool& out_of_range);

// Whether `c` is a blank around or between fields: a space, tab, vertical
// tab, form feed or carriage return.
inline bool is_field_blank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// Whether `line` holds nothing but blanks: it gives no record.
inline bool blank_line(std::string_view line) {
  for (const char c : line) {
    if (!is_field_blank(c)) return false;
  }
  return true;
}

// Whether every one of `fields` is empty or blank: a spreadsheet's empty
// row (",,,"), which gives no record, as an empty line gives none.
bool all_empty(const std::vector<std::string_view>& fields);

// Whether `field` (blanks around it ignored) is `name` in any case.
bool names(std::string_view field, std::string_view name);

// Why a record gives no pair, one kind each; diagnostics.h puts it in words.
namespace problem {
// `fields` fields, where `wanted` were due: a pair's four, or the header's.
struct FieldCount {
  long fields = 0;
  long wanted = 0;
  bool header_count = false;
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
// Not JSON: `detail`, at byte `column` of the line.
struct JsonSyntax {
  std::string detail;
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
}  // namespace problem

using RecordProblem =
    std::variant<problem::FieldCount, problem::BadValue, problem::Missing,
                 problem::UnclosedQuote, problem::JsonSyntax,
                 problem::NotObject, problem::TooLong>;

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

// Where the pair stands in a file's records: the first four fields, or the
// columns that its header names. Shared by the formats whose files may
// start with a header (tsv, csv).
class PairColumns {
 public:
  PairColumns() { reset(); }

  // For a new source: no header, the first four fields.
  void reset();

  // Whether `fields`, the first record of a source, is a header: at least
  // four fields, none of them a number (3, 1.5, 1E+01). If so it is taken: when
  // it names x1, y1, x2 and y2 (in any case, blanks around ignored) those
  // columns are the pair, otherwise its first four; every record then has
  // as many fields as the header.
  bool take_header(const std::vector<std::string_view>& fields);

  // The pair that a record's fields give, or why they give none (its place
  // is the caller's to set).
  RecordRead pair_of(const std::vector<std::string_view>& fields) const;

  // Whether the records are four fields in order, x1 y1 x2 y2: no header,
  // or one of exactly those four.
  bool plain() const;

 private:
  std::size_t header_fields_ = 0;  // 0: no header
  std::size_t columns_[4] = {0, 1, 2, 3};
  std::string names_[4];
};

#endif  // GRID_DISTANCE_RECORD_FIELDS_H_
