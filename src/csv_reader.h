#ifndef GRID_DISTANCE_CSV_READER_H_
#define GRID_DISTANCE_CSV_READER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "record_lines.h"
#include "record_reader.h"

// `--input=csv`: comma-separated values as RFC 4180 has them. Fields are
// separated by commas (by semicolons in a file whose first record has
// semicolons and no comma, as a locale with a decimal comma writes; by X
// after Excel's first line "sep=X", X one of , ; tab | :, which is no
// record), each
// either as it stands (blanks around it ignored) or in double quotes, where
// "" is a quote and separators and line ends are text: such a field may go
// on over lines, which belong to the same record. A record whose fields
// are all empty (a spreadsheet's empty row) gives none, as an empty line. A
// quote still open at the end of the source, or past the record bound, costs
// the record's first line alone. Each source may start with a header (see
// PairColumns).
class CsvReader : public RecordReader {
 public:
  RecordRead read(Input& in) override;
  std::optional<fast_lane::Layout> lane_layout(const Input& in) const override;

 private:
  bool split(Input& in, RecordRead& read);

  RecordLines lines_;
  PairColumns columns_;
  bool first_ = true;  // no record of this source read yet
  char separator_ = ',';
  bool sep_named_ = false;  // by a first line "sep=X"
  // The record's fields, views of `unquoted_`.
  std::vector<std::string_view> fields_;
  std::string unquoted_;
  std::vector<std::pair<std::size_t, std::size_t>> spans_;
};

#endif  // GRID_DISTANCE_CSV_READER_H_
