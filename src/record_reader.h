#ifndef GRID_DISTANCE_RECORD_READER_H_
#define GRID_DISTANCE_RECORD_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "coordinate.h"
#include "input.h"

// How the input is read: `words`, the dialogue's free stream of numbers
// (see coordinate.h), or records, a pair to each: a line of four numbers
// (`lines`), tab-separated values, comma-separated values (RFC 4180) or
// JSON Lines.
enum class InputFormat { kWords, kLines, kTsv, kCsv, kJson };
inline constexpr std::string_view kInputFormatNames[] = {"words", "lines",
                                                         "tsv", "csv", "json"};
std::optional<InputFormat> input_format_named(std::string_view name);

// A field as a coordinate, as the dialogue reads one: an optional sign
// directly followed by decimal digits (leading zeros ignored), in the 32-bit
// range; blanks around it are ignored. Sets `out_of_range` for a sign and
// digits beyond the range.
std::optional<int32_t> coordinate_of(std::string_view text, bool& out_of_range);

// Why a record gives no pair; diagnostics.h puts it in words.
struct RecordProblem {
  enum Kind {
    kFieldCount,     // `fields` fields, where `wanted` were due
    kBadValue,       // field `name` holds `text`, which is no coordinate
    kMissing,        // the JSON member `name` is missing
    kUnclosedQuote,  // a quoted CSV field still open at the end of its file
    kJsonSyntax,     // not JSON: `detail`, at byte `column` of the line
    kNotObject,      // JSON, but `detail` (an array, a number...) and no object
    kTooLong,        // longer than kMaxRecord bytes
  };
  Kind kind = kFieldCount;
  long fields = 0;
  long wanted = 0;
  bool header_count = false;  // `wanted` is the header's count
  std::string name;
  std::string text;           // the value as written, at most kQuoteLimit bytes
  bool cut = false;           // `text` went on
  bool out_of_range = false;  // a whole number outside the range
  std::string detail;
  long column = 0;
};

// The outcome of reading one record.
struct RecordRead {
  enum Status { kPair, kRejected, kEnd };
  Status status = kEnd;
  int32_t values[4] = {};  // x1 y1 x2 y2, for kPair
  Location where;          // the record's first line, for kRejected
  RecordProblem problem;   // for kRejected
};

class JsonRecords;

// Reads records from an Input, one pair or one rejected record at a time.
// Empty lines and lines of blanks are skipped. In tsv and csv the first
// record of each source whose fields are none of them coordinates is a
// header: when it names x1, y1, x2 and y2 (in any case, blanks around
// ignored) those columns are the pair, otherwise its first four; every
// record then has as many fields as the header. Without one a record has
// exactly four.
class RecordReader {
 public:
  // The longest record kept: memory stays bounded whatever the input; a
  // longer one is rejected (it is read to its end, never kept).
  static constexpr std::size_t kMaxRecord = std::size_t{1} << 20;

  explicit RecordReader(InputFormat format);
  ~RecordReader();

  RecordRead read(Input& in);

  // Whether the records ahead in the source being read are four fields in
  // order, with no header to tell first (this source's first record has
  // been read, and it named no other columns): then plain ones may be read
  // by the fast lane. Never for json.
  bool plain_columns(const Input& in) const;
  // Their separator in tsv and csv.
  char separator() const { return separator_; }

 private:
  bool take_line(Input& in);
  bool split(Input& in, RecordRead& read);
  bool split_csv(Input& in, RecordRead& read);
  void take_header();
  bool values_of(const std::string_view (&fields)[4], RecordRead& read);
  Location where(Input& in);
  RecordRead too_long(Input& in);

  const InputFormat format_;
  std::unique_ptr<JsonRecords> json_;  // for json
  // The line being read: a view into the input block, or into `copy_` when
  // it crossed a block's end.
  std::string_view line_;
  std::string copy_;
  bool too_long_ = false;             // the record went on past kMaxRecord
  const char* line_start_ = nullptr;  // in the block, while not located
  std::optional<Location> located_;
  // The record's fields, views into the line or into `unquoted_` (csv).
  std::vector<std::string_view> fields_;
  std::string unquoted_;
  // Per source: its header, if any.
  const Source* source_ = nullptr;
  bool first_record_ = true;
  char separator_ = ',';           // of tsv or csv
  std::size_t header_fields_ = 0;  // 0: no header
  std::size_t columns_[4] = {0, 1, 2, 3};
  std::string names_[4];
};

#endif  // GRID_DISTANCE_RECORD_READER_H_
