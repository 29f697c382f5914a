#ifndef GRID_DISTANCE_RECORD_LINES_H_
#define GRID_DISTANCE_RECORD_LINES_H_

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input.h"
#include "record_fields.h"

// The lines of records, taken from an Input one at a time: what every
// record format shares. A line is a view of the input's block where it lies
// in one, else a copy; memory stays bounded whatever the input, since a
// line longer than kMaxRecord is read to its end but kept only that far.
class RecordLines {
 public:
  // The longest record kept.
  static constexpr std::size_t kMaxRecord = std::size_t{1} << 20;

  // Takes the next line, without its line feed (every line of a filtered
  // source ends in one); false at the end of the input.
  bool take(Input& in);
  // Takes the next line of the same source into the same record (a quoted
  // CSV field that goes on over a line end): the record keeps its place.
  // False at the end of the source, which a record never runs past.
  bool take_more(Input& in);
  // Gives back the lines that take_more() took for this record, to be
  // taken again, each with its own place, before the input's next line: a
  // record whose quote never closes costs its first line alone.
  void give_back();
  // Whether lines given back are still to be taken: the input's block is
  // then not where the next line is.
  bool holding() const { return !held_.empty(); }

  // The line last taken, valid until the next take.
  std::string_view line() const { return line_; }
  // Whether the record went on past kMaxRecord (and was cut there).
  bool too_long() const { return too_long_; }
  // Whether the line last taken by take() is the first of its source.
  bool new_source() const { return new_source_; }
  // The source of the lines last taken.
  const Source* source() const { return source_; }

  // Where the record being read began: its source and first line.
  Location where(Input& in);

  // The record just taken, rejected as longer than kMaxRecord.
  RecordRead too_long_record(Input& in) {
    return rejected(problem::TooLong{kMaxRecord}, where(in));
  }

 private:
  bool take_line(Input& in);

  // A line taken back, and where it is.
  struct Held {
    std::string text;
    Location where;
  };
  bool take_held();

  std::string_view line_;
  std::string copy_;
  std::deque<Held> held_;   // given back, taken before the input
  std::vector<Held> more_;  // what take_more() took for this record
  bool too_long_ = false;
  bool new_source_ = false;
  const Source* source_ = nullptr;
  const char* line_start_ = nullptr;  // in the block, while not located
  std::optional<Location> located_;
};

#endif  // GRID_DISTANCE_RECORD_LINES_H_
