#ifndef GRID_DISTANCE_TSV_READER_H_
#define GRID_DISTANCE_TSV_READER_H_

#include <string_view>
#include <vector>

#include "record_lines.h"
#include "record_reader.h"

// `--input=tsv`: tab-separated values, a record a line, fields split at
// every tab; each source may start with a header (see PairColumns). A
// record whose fields are all empty gives none, as an empty line.
class TsvReader : public RecordReader {
 public:
  RecordRead read(Input& in) override;
  std::optional<fast_lane::Layout> lane_layout(const Input& in) const override;

 private:
  RecordLines lines_;
  PairColumns columns_;
  bool first_ = true;  // no record of this source read yet
  std::vector<std::string_view> fields_;
};

#endif  // GRID_DISTANCE_TSV_READER_H_
