#include "coordinate.h"

#include <cstring>

namespace {

constexpr uint64_t kLimit = uint64_t{1} << 31;  // |-2147483648|

bool is_space(int c) {
  return c == ' ' || (c >= '\t' && c <= '\r');  // blank, \t \n \v \f \r
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Sets `read` to the value of a sign and magnitude, or to out of range.
void set_value(CoordinateRead& read, bool negative, uint64_t magnitude) {
  if (magnitude > kLimit - 1 + negative) {
    read.status = CoordinateRead::kOutOfRange;
    return;
  }
  read.status = CoordinateRead::kValue;
  read.value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                        : static_cast<int32_t>(magnitude);
}

// Reads the number or rejected word at the cursor, byte by byte.
void read_number(Input& in, CoordinateRead& read) {
  read.where = in.location_of(in.cursor());
  int c = in.peek();
  const bool negative = c == '-';
  if (c == '+' || c == '-') {
    read.keep(static_cast<char>(c));
    in.advance();
    c = in.peek();
  }
  if (!is_digit(c)) {
    while (c >= 0 && !is_space(c)) {
      read.keep(static_cast<char>(c));
      in.advance();
      c = in.peek();
    }
    read.status = CoordinateRead::kNotNumber;
    return;
  }

  // The magnitude stops growing once it is past the range, so it cannot
  // overflow however many digits follow; only the first few are kept for
  // quoting.
  uint64_t magnitude = 0;
  for (; is_digit(c); c = in.peek()) {
    read.keep(static_cast<char>(c));
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (c - '0');
    in.advance();
  }
  set_value(read, negative, magnitude);
}

}  // namespace

// Written by hand rather than with std::from_chars: the number may arrive
// split across reads, a leading + is allowed, any number of leading zeros is
// read in constant memory, and an overlong number is consumed whole.
void read_coordinate(Input& in, CoordinateRead& read) {
  read.status = CoordinateRead::kEnd;
  read.cut = false;
  read.size = 0;
  bool skipped = false;
  for (;;) {
    const char* const start = in.cursor();
    const char* const end = in.limit();
    const char* p = start;
    while (p != end && is_space(*p)) ++p;
    in.skip_to(p);
    skipped |= p != start;
    if (p != end) break;
    if (!in.fill()) return;  // kEnd
  }
  read.joined = !skipped;
  read_number(in, read);
}

void skip_line(Input& in) {
  while (in.fill()) {
    const char* const start = in.cursor();
    const auto* line_feed = static_cast<const char*>(
        std::memchr(start, '\n', static_cast<std::size_t>(in.limit() - start)));
    if (line_feed != nullptr) {
      in.skip_to(line_feed);
      return;
    }
    in.skip_to(in.limit());
  }
}
