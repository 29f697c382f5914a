#ifndef GRID_DISTANCE_RECORD_READER_H_
#define GRID_DISTANCE_RECORD_READER_H_

#include <optional>

#include "fast_lane.h"
#include "input.h"
#include "record_fields.h"
#include "record_projection.h"

// What the command line says about reading records.
struct RecordOptions {
  ColumnChoice columns;  // --columns
  char separator = 0;    // --separator, for csv; 0: found in each source
};

// What every record format's reader does: reads one record at a time from
// an Input, giving one pair or one rejected record, and says when the fast
// lane may take the records ahead. Empty lines and lines of blanks give no
// record. Each kind of format has a reader of its own (lines_reader.h,
// delimited_reader.h for tsv and csv, json_reader.h); input_formats.h
// makes them.
class RecordReader {
 public:
  virtual ~RecordReader() = default;

  // The next pair, a rejected record (with its place), or the end.
  virtual RecordRead read(Input& in) = 0;

  // How the fast lane may read the records ahead in the source being read,
  // or nothing when it may not: their first four fields are the pair in
  // order, and this source's first record (the one that could be a header)
  // has been read.
  virtual std::optional<fast_lane::Layout> lane_layout(
      const Input& in) const = 0;

  // How the fast lane may read the records ahead through their four
  // fields (record_projection.h), when they are more than four or in
  // another order (tried where the lane_layout's run stops); nothing when
  // it may not (as for lane_layout).
  virtual std::optional<Projection> lane_projection(const Input&) const {
    return std::nullopt;
  }
};

#endif  // GRID_DISTANCE_RECORD_READER_H_
