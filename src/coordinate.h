#ifndef GRID_DISTANCE_COORDINATE_H_
#define GRID_DISTANCE_COORDINATE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "input.h"

inline constexpr std::size_t kQuoteLimit = 32;

// The outcome of reading one coordinate: a value, a rejected piece of text,
// or the end. The text read, as typed, is kept up to kQuoteLimit bytes for
// error lines, which quote a rejected word whole.
struct CoordinateRead {
  enum Status { kValue, kNotNumber, kOutOfRange, kEnd };
  Status status = kEnd;
  int32_t value = 0;
  bool cut = false;     // the text was longer than text()
  bool joined = false;  // no white space between it and the byte before
  unsigned char size = 0;
  char kept[kQuoteLimit];
  Location where;  // of the first byte: for rejected text, or when asked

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
// + or - directly followed by decimal digits, in the 32-bit range, ended by
// white space, the end of the input or a sign. A sign that ends it stays in
// the input, so "5-3" reads as 5 and then -3; any other byte right after
// the digits makes the whole word rejected text ("4.5"), of which nothing
// is taken. Rejected text is consumed up to the next white space.
// Fills `read` in place (every field that matters for its status); with
// `locate`, the place of a value too.
void read_coordinate(Input& in, CoordinateRead& read, bool locate = false);
inline CoordinateRead read_coordinate(Input& in) {
  CoordinateRead read;
  read_coordinate(in, read);
  return read;
}

// Discards the input up to the next line feed, which is left to end the
// line as white space (every source's last line ends in one: see Input).
// Returns how many words were discarded, not counting one that the skip
// starts inside.
long skip_line(Input& in);

#endif  // GRID_DISTANCE_COORDINATE_H_
