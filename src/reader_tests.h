#ifndef GRID_DISTANCE_READER_TESTS_H_
#define GRID_DISTANCE_READER_TESTS_H_

// The table that each record format's unit test is written as.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

// Sources, then what read_records() sees: each pair as "x1,y1,x2,y2", each
// rejected record as its error line's text (named a:LINE:, b:LINE:, ...).
struct RecordCase {
  std::vector<std::string> sources;
  std::vector<std::string> seen;
};

// Each case read by a new reader from `make`, in pieces of 1, 3 and all
// bytes through small and large blocks: the pieces and the blocks must not
// change what is read.
template <typename Make>
void check_records(Make make, const std::vector<RecordCase>& cases) {
  for (const RecordCase& c : cases) {
    for (const std::size_t piece : {1, 3, 1 << 20}) {
      for (const std::size_t capacity : {7, 1 << 16}) {
        auto reader = make();
        EXPECT_EQ(read_records(*reader, c.sources, piece, capacity), c.seen)
            << "sources " << testing::PrintToString(c.sources)
            << " in pieces of " << piece << " through blocks of " << capacity;
      }
    }
  }
}

// The text of the error line for a field that holds no coordinate.
inline std::string not_whole(const std::string& where, const std::string& name,
                             const std::string& quote) {
  return where + ": " + name + ": " + quote +
         " is not a whole number from -2147483648 to 2147483647; the record "
         "is skipped";
}

#endif  // GRID_DISTANCE_READER_TESTS_H_
