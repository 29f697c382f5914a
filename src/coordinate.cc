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
  if (magnitude > (negative ? kLimit : kLimit - 1)) {
    read.status = CoordinateRead::kOutOfRange;
    return;
  }
  read.status = CoordinateRead::kValue;
  read.value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                        : static_cast<int32_t>(magnitude);
}

// The eight bytes at `p` as one number, the first byte lowest, whatever the
// machine's byte order. Compilers make this one load (and a byte swap on a
// big-endian machine).
uint64_t load8(const char* p) {
  unsigned char b[8];
  std::memcpy(b, p, sizeof b);
  return uint64_t{b[0]} | uint64_t{b[1]} << 8 | uint64_t{b[2]} << 16 |
         uint64_t{b[3]} << 24 | uint64_t{b[4]} << 32 | uint64_t{b[5]} << 40 |
         uint64_t{b[6]} << 48 | uint64_t{b[7]} << 56;
}

// The number of trailing zero bits of a non-zero word.
int trailing_zeros(uint64_t word) {
#if defined(__GNUC__)
  return __builtin_ctzll(word);
#else
  int n = 0;
  for (; (word & 1) == 0; word >>= 1) ++n;
  return n;
#endif
}

// The number of leading decimal digits among the eight bytes of `word`
// (first byte lowest): each byte is flagged unless it lies in '0'..'9'.
int leading_digits(uint64_t word) {
  const uint64_t t = word ^ 0x3030303030303030;  // digits become 0..9
  const uint64_t high = 0x8080808080808080;
  const uint64_t not_digit = (((t & ~high) + 0x7676767676767676) | t) & high;
  return not_digit == 0 ? 8 : trailing_zeros(not_digit) / 8;
}

// The value of the first `n` (1 to 8) digits of `word`: shifted so that the
// unused bytes become leading zeros, then combined pairwise in three steps.
uint64_t digits_value(uint64_t word, int n) {
  uint64_t v = (word & 0x0F0F0F0F0F0F0F0F) << (8 * (8 - n));
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FF;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFF;
  return (v * 10000 + (v >> 32)) & 0xFFFFFFFF;
}

constexpr uint64_t kPowersOf10[] = {1,      10,      100,      1000,     10000,
                                    100000, 1000000, 10000000, 100000000};

// The common case, scanned eight bytes at a time: a sign or none, a digit
// other than 0, and at most 16 digits in all, ended by a byte in the buffer.
// Returns false, having consumed nothing, for anything else. Both words are
// always converted: that costs less than a mispredicted branch on length.
bool read_plain_number(Input& in, CoordinateRead& read) {
  const char* const start = in.cursor();
  const char* p = start;
  const char* const end = in.limit();
  const bool negative = *p == '-';
  p += negative || *p == '+';
  if (p == end || *p < '1' || *p > '9') return false;

  const uint64_t first = load8(p);
  const uint64_t second = load8(p + 8);  // padding keeps this in bounds
  const int n = leading_digits(first);
  const int m = n == 8 ? leading_digits(second) : 0;
  const uint64_t magnitude = digits_value(first, n) * kPowersOf10[m] +
                             (m > 0 ? digits_value(second, m) : 0);
  const int length = n + m;
  // The byte after the digits must be real input, not padding: the number
  // might go on in the next block.
  if (m == 8 || p + length >= end) return false;
  if (length > 10) return false;
  set_value(read, negative, magnitude);
  if (read.status != CoordinateRead::kValue) return false;
  std::memcpy(read.kept, start, 16);  // sign and digits: at most 11 bytes
  read.size = static_cast<unsigned char>(p + length - start);
  in.skip_to(p + length);
  return true;
}

}  // namespace

// Written by hand rather than with std::from_chars: the number may arrive
// split across reads, a leading + is allowed, any number of leading zeros is
// read in constant memory, and an overlong number is consumed whole.
CoordinateRead read_coordinate(Input& in) {
  CoordinateRead read;
  bool skipped = false;
  for (;;) {
    const char* const start = in.cursor();
    const char* const end = in.limit();
    const char* p = start;
    while (p != end && is_space(*p)) ++p;
    in.skip_to(p);
    skipped |= p != start;
    if (p != end) break;
    if (!in.fill()) return read;  // kEnd
  }
  read.joined = !skipped;
  if (read_plain_number(in, read)) return read;
  read.where = in.location_of(in.cursor());

  // Byte by byte: numbers split across blocks, leading zeros, long numbers
  // and rejected text.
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
    return read;
  }

  // The magnitude stops growing once it is past the range, so it cannot
  // overflow however many digits follow; only the first few are kept for
  // quoting.
  uint64_t magnitude = 0;
  do {
    const char* p = in.cursor();
    const char* const end = in.limit();
    for (; p != end && is_digit(*p); ++p) {
      read.keep(*p);
      if (magnitude <= kLimit) magnitude = magnitude * 10 + (*p - '0');
    }
    in.skip_to(p);
    if (p != end) break;
  } while (in.fill());

  set_value(read, negative, magnitude);
  return read;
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
