#include "number_text.h"

#include <array>
#include <charconv>
#include <cstring>

namespace {

// The number of leading zero bits of a non-zero value.
int leading_zeros(uint32_t v) {
#if defined(__GNUC__)
  return __builtin_clz(v);
#else
  int n = 0;
  for (; (v & 0x80000000u) == 0; v <<= 1) ++n;
  return n;
#endif
}

int decimal_length(uint32_t v) {
  // The bit length gives the length to within one; one table look-up fixes it.
  static constexpr uint32_t kPowers[] = {
      0,      10,      100,      1000,      10000,
      100000, 1000000, 10000000, 100000000, 1000000000};
  const int guess = ((32 - leading_zeros(v | 1)) * 1233) >> 12;
  return guess + 1 - (v < kPowers[guess]);
}

// "00" to "42" as two ASCII bytes in a word, the first lowest: the ninth and
// tenth digits of a 32-bit magnitude.
constexpr auto kTopDigits = [] {
  std::array<uint64_t, 43> text{};
  for (int i = 0; i < 43; ++i) text[i] = ('0' + i / 10) | ('0' + i % 10) << 8;
  return text;
}();

// The eight decimal digits of `v` (below 10^8) as ASCII in one word, the
// first digit in the lowest byte: the halves, quarters and eighths are split
// off side by side in lanes of one 64-bit word.
uint64_t eight_digits(uint32_t v) {
  uint64_t y = v / 10000 | static_cast<uint64_t>(v % 10000) << 32;
  uint64_t z = ((y * 10486) >> 20) & 0x0000007F0000007F;  // lanes / 100
  y = z | (y - z * 100) << 16;
  z = ((y * 103) >> 10) & 0x000F000F000F000F;  // lanes / 10
  y = z | (y - z * 10) << 8;
  return y | 0x3030303030303030;
}

// Stores the eight bytes of `word`, lowest first, whatever the machine's byte
// order; compilers make this one store where they can.
void store_bytes(char* out, uint64_t word) {
  unsigned char b[8];
  for (int i = 0; i < 8; ++i)
    b[i] = static_cast<unsigned char>(word >> (8 * i));
  std::memcpy(out, b, 8);
}

}  // namespace

// Hand-written for the report's hot path, where every magnitude fits in 32
// bits and lengths and signs vary at random: the sign is written and the
// magnitude taken without a branch, the low eight digits are formed side by
// side in one word, the top two from a division, and the leading zeros are
// shifted out by amounts computed from the length, so that nothing depends
// on the digits through a branch. (std::to_chars branches on the length.)
// Up to 16 bytes past the end may be overwritten, within kMaxNumberText.
char* write_integer(char* out, int64_t value) {
  const uint64_t sign = 0 - static_cast<uint64_t>(value < 0);
  const uint64_t magnitude = (static_cast<uint64_t>(value) ^ sign) - sign;
  *out = '-';
  out += sign & 1;
  if (magnitude > UINT32_MAX) {
    return std::to_chars(out, out + kMaxNumberText - 1, magnitude).ptr;
  }
  const auto v = static_cast<uint32_t>(magnitude);
  const int length = decimal_length(v);
  const uint32_t top = v / 100000000;  // the ninth and tenth digits, 0 to 42
  const uint64_t low = eight_digits(v % 100000000);
  // The top digits go first when the number has more than eight; the low
  // word then follows them, with its leading zeros shifted out.
  const int high_count = length > 8 ? length - 8 : 0;
  const uint64_t top_text = kTopDigits[top] >> (8 * (2 - high_count));
  store_bytes(out, top_text);
  const int low_count = length - high_count;
  store_bytes(out + high_count, low >> (8 * (8 - low_count)));
  return out + length;
}

char* write_whole(char* out, double value) {
  return write_integer(out, static_cast<int64_t>(value));
}

// The standard library's %g rounds exact decimal ties to even and writes a
// two-digit exponent; the report needs ties away from zero and three exponent
// digits. For whole values both are plain integer arithmetic, done here.
char* write_general(char* out, double value) {
  const int64_t whole = static_cast<int64_t>(value);
  if (whole > -1000000 && whole < 1000000) return write_integer(out, whole);

  if (whole < 0) *out++ = '-';
  uint64_t magnitude = whole < 0 ? 0 - static_cast<uint64_t>(whole)
                                 : static_cast<uint64_t>(whole);
  int exponent = 0;
  uint64_t scale = 1;
  while (magnitude / scale >= 1000000) {
    scale *= 10;
    ++exponent;
  }
  // Six significant digits, the dropped part rounded half away from zero.
  uint64_t digits = magnitude / scale;
  if ((magnitude % scale) * 2 >= scale) ++digits;
  if (digits == 1000000) {
    digits = 100000;
    ++exponent;
  }
  exponent += 5;
  while (digits % 10 == 0) digits /= 10;

  char text[8];
  const char* end = std::to_chars(text, text + sizeof text, digits).ptr;
  *out++ = text[0];
  if (end - text > 1) {
    *out++ = '.';
    std::memcpy(out, text + 1, end - text - 1);
    out += end - text - 1;
  }
  *out++ = 'e';
  *out++ = '+';
  *out++ = static_cast<char>('0' + exponent / 100);
  *out++ = static_cast<char>('0' + exponent / 10 % 10);
  *out++ = static_cast<char>('0' + exponent % 10);
  return out;
}
