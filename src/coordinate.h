#ifndef GRID_DISTANCE_COORDINATE_H_
#define GRID_DISTANCE_COORDINATE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "input.h"

inline constexpr std::size_t kQuoteLimit = 32;

// The outcome of reading one coordinate: a value, a rejected piece of text
// (kept only up to kQuoteLimit bytes, for the error line), or the end.
struct CoordinateRead {
  enum Status { kValue, kNotNumber, kOutOfRange, kEnd };
  Status status = kEnd;
  int32_t value = 0;
  bool cut = false;  // the rejected text was longer than text()
  unsigned char size = 0;
  char kept[kQuoteLimit];

  std::string_view text() const { return {kept, size}; }
  void keep(char c) {
    if (size < kQuoteLimit) {
      kept[size++] = c;
    } else {
      cut = true;
    }
  }
};

// Reads one coordinate: white space skipped across lines, then an optional
// + or - directly followed by decimal digits, in the 32-bit range. The byte
// that ends the number stays in the input, so "5-3" reads as 5 and then -3.
// Rejected text is consumed up to the next white space.
CoordinateRead read_coordinate(Input& in);

// Discards the input up to and including the next line feed.
void skip_line(Input& in);

#endif  // GRID_DISTANCE_COORDINATE_H_
