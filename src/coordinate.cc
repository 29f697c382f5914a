#include "coordinate.h"

namespace {

bool is_space(int c) {
  return c == ' ' || (c >= '\t' && c <= '\r');  // blank, \t \n \v \f \r
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

void keep(CoordinateRead& read, int c) {
  if (read.text.size() < kQuoteLimit) {
    read.text.push_back(static_cast<char>(c));
  } else {
    read.cut = true;
  }
}

}  // namespace

// Written by hand rather than with std::from_chars: the number may arrive
// split across reads, a leading + is allowed, any number of leading zeros is
// skipped without being stored, and an overlong number is consumed whole.
CoordinateRead read_coordinate(Input& in) {
  CoordinateRead read;
  int c = in.peek();
  while (c >= 0 && is_space(c)) {
    in.advance();
    c = in.peek();
  }
  if (c < 0) return read;  // kEnd

  const bool negative = c == '-';
  if (c == '+' || c == '-') {
    keep(read, c);
    in.advance();
    c = in.peek();
  }
  if (!is_digit(c)) {
    while (c >= 0 && !is_space(c)) {
      keep(read, c);
      in.advance();
      c = in.peek();
    }
    read.status = CoordinateRead::kNotNumber;
    return read;
  }

  // Leading zeros change nothing; they are neither stored nor quoted.
  while (c == '0') {
    in.advance();
    c = in.peek();
  }
  // The magnitude stops growing once it is past the range, so it cannot
  // overflow however many digits follow.
  constexpr uint64_t kLimit = uint64_t{1} << 31;  // |-2147483648|
  uint64_t magnitude = 0;
  bool significant = false;
  while (is_digit(c)) {
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (c - '0');
    keep(read, c);
    significant = true;
    in.advance();
    c = in.peek();
  }
  if (!significant) keep(read, '0');

  if (magnitude > (negative ? kLimit : kLimit - 1)) {
    read.status = CoordinateRead::kOutOfRange;
    return read;
  }
  read.status = CoordinateRead::kValue;
  read.value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                        : static_cast<int32_t>(magnitude);
  read.text.clear();
  return read;
}

void skip_line(Input& in) {
  for (int c = in.peek(); c >= 0; c = in.peek()) {
    in.advance();
    if (c == '\n') return;
  }
}
