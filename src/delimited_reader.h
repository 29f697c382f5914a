#ifndef GRID_DISTANCE_DELIMITED_READER_H_
#define GRID_DISTANCE_DELIMITED_READER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "record_lines.h"
#include "record_reader.h"

// `--input=csv` and `--input=tsv`: fields separated by one byte, as RFC 4180
// has them and as spreadsheets write them. Each field is either as it
// stands (the blanks around it dropped) or in double quotes, where "" is a
// quote and separators, blanks and line ends are text: such a field may go
// on over lines, which belong to the same record. A record whose fields are
// all empty (a spreadsheet's empty row) gives none, as an empty line. A
// quote still open at the end of the source, or past the record bound,
// costs the record's first line alone. Each source may start with a header
// (see PairColumns).
//
// tsv's separator is a tab. csv's is --separator's; else the one that
// Excel's first line "sep=X" names (X one of , ; tab | :), which is no
// record; else the one of comma, semicolon, tab and | that the source's
// first record holds most often outside quotes (comma when none or a tie).
class DelimitedReader : public RecordReader {
 public:
  struct Dialect {
    char separator = 0;     // 0: found in each source, as csv's
    bool sep_line = false;  // Excel's "sep=X" first line is read
  };
  DelimitedReader(Dialect dialect, const RecordOptions& options);

  RecordRead read(Input& in) override;
  std::optional<fast_lane::Layout> lane_layout(const Input& in) const override;
  std::optional<Projection> lane_projection(const Input& in) const override;

 private:
  bool split(Input& in, RecordRead& read);
  bool lane_ready(const Input& in) const;
  bool blank(char c) const { return is_field_blank(c) && c != separator_; }

  const Dialect dialect_;
  RecordLines lines_;
  PairColumns columns_;
  bool first_ = true;     // no record of this source read yet
  bool refused_ = false;  // this source's header does not say where the pair is
  char separator_ = ',';
  bool sep_named_ = false;  // by a first line "sep=X"
  // The record's fields, views of `unquoted_`.
  std::vector<std::string_view> fields_;
  std::string unquoted_;
  std::vector<std::pair<std::size_t, std::size_t>> spans_;
};

// The separator that a csv file's first record uses most, outside quotes:
// comma, semicolon, tab or |; comma when none does, or on a tie.
char separator_of(std::string_view first_line);

#endif  // GRID_DISTANCE_DELIMITED_READER_H_
