#include "coordinate.h"

#include <cstring>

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
// Runs of white space and digits are scanned straight from the buffer.
CoordinateRead read_coordinate(Input& in) {
  CoordinateRead read;
  for (;;) {
    const char* p = in.cursor();
    const char* const end = in.limit();
    while (p != end && is_space(*p)) ++p;
    in.skip_to(p);
    if (p != end) break;
    if (!in.fill()) return read;  // kEnd
  }

  int c = in.peek();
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

  // Leading zeros change nothing; they are neither stored nor quoted. The
  // magnitude stops growing once it is past the range, so it cannot overflow
  // however many digits follow; only the first kQuoteLimit are kept.
  constexpr uint64_t kLimit = uint64_t{1} << 31;  // |-2147483648|
  uint64_t magnitude = 0;
  char digits[kQuoteLimit];
  std::size_t kept = 0;
  bool cut = false;
  do {
    const char* p = in.cursor();
    const char* const end = in.limit();
    for (; p != end && is_digit(*p); ++p) {
      if (magnitude == 0 && *p == '0') continue;
      if (kept < kQuoteLimit) {
        digits[kept++] = *p;
      } else {
        cut = true;
      }
      if (magnitude <= kLimit) magnitude = magnitude * 10 + (*p - '0');
    }
    in.skip_to(p);
    if (p != end) break;
  } while (in.fill());

  if (magnitude > (negative ? kLimit : kLimit - 1)) {
    read.status = CoordinateRead::kOutOfRange;
    read.text.append(digits, kept);
    read.cut = cut || read.text.size() > kQuoteLimit;
    if (read.text.size() > kQuoteLimit) read.text.resize(kQuoteLimit);
    return read;
  }
  read.status = CoordinateRead::kValue;
  read.value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                        : static_cast<int32_t>(magnitude);
  read.text.clear();
  return read;
}

void skip_line(Input& in) {
  while (in.fill()) {
    const char* const start = in.cursor();
    const auto* line_feed = static_cast<const char*>(
        std::memchr(start, '\n', static_cast<std::size_t>(in.limit() - start)));
    if (line_feed != nullptr) {
      in.skip_to(line_feed + 1);
      return;
    }
    in.skip_to(in.limit());
  }
}
