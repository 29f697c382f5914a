#ifndef GRID_DISTANCE_LINES_READER_H_
#define GRID_DISTANCE_LINES_READER_H_

#include <string_view>
#include <vector>

#include "record_lines.h"
#include "record_reader.h"

// `--input=lines`: each line four coordinates, separated by blanks (spaces
// and tabs); no header. With --columns' positions, the words of a line
// that they name, among at least as many.
class LinesReader : public RecordReader {
 public:
  explicit LinesReader(const RecordOptions& options = {})
      : columns_(options.columns) {}

  RecordRead read(Input& in) override;
  std::optional<fast_lane::Layout> lane_layout(const Input& in) const override;
  // With --columns' positions, the words they name, projected.
  std::optional<Projection> lane_projection(const Input& in) const override;

 private:
  RecordLines lines_;
  PairColumns columns_;  // the first four, or those --columns names
  bool first_ = true;    // no record of this source read yet
  std::vector<std::string_view> fields_;
};

#endif  // GRID_DISTANCE_LINES_READER_H_
