#ifndef GRID_DISTANCE_JSON_READER_H_
#define GRID_DISTANCE_JSON_READER_H_

#include <memory>

#include "record_lines.h"
#include "record_reader.h"

// `--input=json`: JSON Lines, one JSON object a line, whose members x1, y1,
// x2 and y2 are the pair; other members are ignored. Parsed with
// RapidJSON's event reader (no document is built), numbers kept as text so
// that whether each is whole is decided exactly: 3, 3.0 and 30e-1 are 3;
// 1.5, "3" and true are not. Never taken by the fast lane.
class JsonReader : public RecordReader {
 public:
  JsonReader();
  ~JsonReader() override;

  RecordRead read(Input& in) override;
  std::optional<fast_lane::Layout> lane_layout(const Input&) const override {
    return std::nullopt;
  }

 private:
  struct Parser;  // the library's reader, kept out of this header
  std::unique_ptr<Parser> parser_;
  RecordLines lines_;
};

#endif  // GRID_DISTANCE_JSON_READER_H_
