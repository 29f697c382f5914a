#ifndef GRID_DISTANCE_LINES_READER_H_
#define GRID_DISTANCE_LINES_READER_H_

#include <string_view>
#include <vector>

#include "record_lines.h"
#include "record_reader.h"

// `--input=lines`: each line four coordinates, separated by blanks; no
// header.
class LinesReader : public RecordReader {
 public:
  RecordRead read(Input& in) override;
  std::optional<fast_lane::Layout> lane_layout(const Input& in) const override;

 private:
  RecordLines lines_;
  PairColumns columns_;  // always the first four
  bool first_ = true;    // no record of this source read yet
  std::vector<std::string_view> fields_;
};

#endif  // GRID_DISTANCE_LINES_READER_H_
