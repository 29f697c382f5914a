#ifndef GRID_DISTANCE_JSON_RECORD_H_
#define GRID_DISTANCE_JSON_RECORD_H_

#include <cstdint>
#include <memory>
#include <string_view>

#include "record_reader.h"

// A record of JSON Lines: one line holding one JSON object, whose members
// x1, y1, x2 and y2 are the pair; other members are ignored. Parsed with
// RapidJSON's event reader (no document is built), numbers kept as text so
// that whether each is whole is decided exactly.
//
class JsonRecords {
 public:
  JsonRecords();
  ~JsonRecords();

  // Fills `values` and returns true, or sets `problem` and returns false: a
  // syntax error, no object, a member missing, or a member that is not a
  // JSON number whose value is a whole number in the range (3, 3.0 and
  // 30e-1 are 3; 1.5, "3" and true are not).
  bool read(std::string_view line, int32_t (&values)[4],
            RecordProblem& problem);

 private:
  struct Parser;  // the library's reader, kept out of this header
  std::unique_ptr<Parser> parser_;
};

#endif  // GRID_DISTANCE_JSON_RECORD_H_
