#ifndef GRID_DISTANCE_JSON_READER_H_
#define GRID_DISTANCE_JSON_READER_H_

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "record_lines.h"
#include "record_reader.h"

// `--input=json`: a stream of JSON values in any layout, each object a
// record whose members x1, y1, x2 and y2 (matched as header names are) are
// the pair; other members are ignored. JSON Lines, objects spread over lines
// or several on one, and top-level arrays, whose elements are the records.
// A record's place is the line it starts on. A value that is not an object,
// or lacks a member, costs itself alone; a syntax error costs its value and
// the lines after it up to one that begins with { or [, where reading goes
// on. Each value is parsed with RapidJSON's event reader (no document is
// built), numbers kept as text so that whether each is whole is decided
// exactly: 3, 3.0 and 30e-1 are 3; 1.5, "3" and true are not. Lines that
// are objects of just the four members reach the fast lane as they stand,
// other flat objects through a projection of their four members
// (record_projection.h); every other line is this reader's.
class JsonReader : public RecordReader {
 public:
  explicit JsonReader(const RecordOptions& options = {});
  ~JsonReader() override;

  RecordRead read(Input& in) override;
  // Lines that are objects of just the four members, in order, without
  // blanks or with one after each colon and comma (as the next line is),
  // between values (not inside an array), are the lane's as they stand.
  std::optional<fast_lane::Layout> lane_layout(const Input& in) const override;
  // Lines that are flat objects of scalars, between values, reach the lane
  // through their four members' numbers.
  std::optional<Projection> lane_projection(const Input& in) const override;

 private:
  bool between_values(const Input& in) const;
  bool take_line(Input& in);
  RecordRead parsed(std::string_view text, const Location& start,
                    std::size_t start_column);
  RecordRead value(Input& in);
  void skip_after(Input& in, RecordRead& error, const Location& start,
                  int64_t last);

  struct Parser;  // the library's reader, kept out of this header
  std::unique_ptr<Parser> parser_;
  std::string names_[4];   // the members that are the pair
  Projection projection_;  // of flat objects, for those names
  // The lane's layouts for those names: without blanks, and spaced.
  std::optional<fast_lane::Layout> objects_[2];
  RecordLines lines_;
  std::string_view line_;  // the line being read
  std::size_t pos_ = 0;    // where reading goes on in it
  bool have_line_ = false;
  bool line_new_source_ = false;  // a source began: its arrays are new
  // Inside a top-level array, begun where `array_where_` and
  // `array_column_` say: its elements are the records.
  bool in_array_ = false;
  Location array_where_;
  long array_column_ = 0;
  std::string text_;                // a value spread over lines
  std::deque<RecordRead> pending_;  // found, to be given out in turn
};

#endif  // GRID_DISTANCE_JSON_READER_H_
