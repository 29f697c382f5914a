#include "number_text.h"

#include <array>
#include <charconv>
#include <cstring>

namespace {

// "00" "01" ... "99": two digits at a time.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

int decimal_length(uint32_t v) {
  // The bit length gives the length to within one; one table look-up fixes it.
  static constexpr uint32_t kPowers[] = {
      0,      10,      100,      1000,      10000,
      100000, 1000000, 10000000, 100000000, 1000000000};
  const int guess = ((32 - __builtin_clz(v | 1)) * 1233) >> 12;
  return guess + 1 - (v < kPowers[guess]);
}

}  // namespace

// Hand-written for the report's hot path, where every magnitude fits in 32
// bits and lengths vary at random: all ten digit places are formed two at a
// time without a data-dependent branch, the length comes from the bit
// length, and the significant digits are moved into place with one
// fixed-size copy. (std::to_chars loops on the length; here that costs more.)
char* write_integer(char* out, int64_t value) {
  uint64_t magnitude = static_cast<uint64_t>(value);
  if (value < 0) {
    *out++ = '-';
    magnitude = 0 - magnitude;
  }
  if (magnitude > UINT32_MAX) {
    return std::to_chars(out, out + kMaxNumberText, magnitude).ptr;
  }
  const auto v = static_cast<uint32_t>(magnitude);
  const uint32_t low = v % 100000000;
  const uint32_t upper = low / 10000;
  const uint32_t lower = low % 10000;
  char digits[32] = {};
  std::memcpy(digits + 0, &kDigitPairs[2 * (v / 100000000)], 2);
  std::memcpy(digits + 2, &kDigitPairs[2 * (upper / 100)], 2);
  std::memcpy(digits + 4, &kDigitPairs[2 * (upper % 100)], 2);
  std::memcpy(digits + 6, &kDigitPairs[2 * (lower / 100)], 2);
  std::memcpy(digits + 8, &kDigitPairs[2 * (lower % 100)], 2);
  const int length = decimal_length(v);
  std::memcpy(out, digits + 10 - length, 16);  // within kMaxNumberText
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
