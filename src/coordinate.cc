#include "coordinate.h"

#include <cstring>

#if defined(__GNUC__)
#define NOINLINE __attribute__((noinline))
#else
#define NOINLINE
#endif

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

// The number of leading decimal digits among the eight bytes of `word`
// (first byte lowest), 0 to 8. Each byte is flagged unless it lies in
// '0'..'9'; the flags below the first one are then counted with a multiply,
// so that neither the length nor its being 8 costs a branch.
int leading_digits(uint64_t word) {
  const uint64_t t = word ^ 0x3030303030303030;  // digits become 0..9
  const uint64_t high = 0x8080808080808080;
  const uint64_t flagged = (((t & ~high) + 0x7676767676767676) | t) & high;
  const uint64_t below = (flagged - 1) & ~flagged & high;  // digit bytes
  return static_cast<int>(((below >> 7) * 0x0101010101010101) >> 56);
}

// The value of the first `n` (1 to 8) digits of `word`: shifted so that the
// unused bytes become leading zeros, then combined pairwise in three steps.
uint64_t digits_value(uint64_t word, int n) {
  uint64_t v = (word & 0x0F0F0F0F0F0F0F0F) << (8 * (8 - n));
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FF;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFF;
  return (v * 10000 + (v >> 32)) & 0xFFFFFFFF;
}

// Whether `c` is a decimal digit, as 0 or 1.
int digit_flag(unsigned char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

// The common case, scanned eight bytes at a time: a sign or none, a digit
// other than 0, and at most 10 digits in all, in range, ended by a byte in
// the buffer. Returns false, having consumed nothing, for anything else.
// Both words are always converted and the sign is applied arithmetically:
// that costs less than the mispredicted branches on length and sign that
// random input would cause.
bool read_plain_number(Input& in, CoordinateRead& read) {
  const char* const start = in.cursor();
  const char* p = start;
  const char* const end = in.limit();
  const bool negative = *p == '-';
  p += negative | (*p == '+');
  if (p == end || *p < '1' || *p > '9') return false;

  // Up to eight digits from one word; a ninth and tenth (and an eleventh,
  // which is too many) from single bytes, counted only when all eight were
  // digits. Padding keeps the loads in bounds.
  const uint64_t first = load8(p);
  const int n = leading_digits(first);
  const auto* q = reinterpret_cast<const unsigned char*>(p + 8);
  const int d8 = digit_flag(q[0]) & (n == 8);
  const int d9 = digit_flag(q[1]) & d8;
  const int m = d8 + d9 + (digit_flag(q[2]) & d9);
  static constexpr uint64_t kPowersOf10[] = {1, 10, 100, 1000};
  static constexpr uint64_t kNinthScale[] = {0, 1, 10, 100};
  static constexpr uint64_t kTenthScale[] = {0, 0, 1, 10};
  const uint64_t magnitude = digits_value(first, n) * kPowersOf10[m] +
                             (q[0] & 0x0F) * kNinthScale[m] +
                             (q[1] & 0x0F) * kTenthScale[m];
  const int length = n + m;
  // The byte after the digits must be real input, not padding: the number
  // might go on in the next block.
  const bool in_range = magnitude <= kLimit - 1 + negative;
  if ((length > 10) | (p + length >= end) | !in_range) return false;
  const uint64_t sign = 0 - static_cast<uint64_t>(negative);
  read.status = CoordinateRead::kValue;
  read.value =
      static_cast<int32_t>(static_cast<int64_t>((magnitude ^ sign) - sign));
  std::memcpy(read.kept, start, 16);  // sign and digits: at most 11 bytes
  read.size = static_cast<unsigned char>(p + length - start);
  read.plain = true;
  read.plain_from = *start == '+';
  in.skip_to(p + length);
  return true;
}

// Byte by byte: numbers split across blocks, leading zeros, long numbers and
// rejected text. Kept apart so that the common case stays small.
NOINLINE void read_number_slowly(Input& in, CoordinateRead& read) {
  read.plain_from = 0;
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
}

}  // namespace

// Written by hand rather than with std::from_chars: the number may arrive
// split across reads, a leading + is allowed, any number of leading zeros is
// read in constant memory, and an overlong number is consumed whole.
void read_coordinate(Input& in, CoordinateRead& read) {
  read.status = CoordinateRead::kEnd;
  read.cut = false;
  read.plain = false;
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
  if (!read_plain_number(in, read)) read_number_slowly(in, read);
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
