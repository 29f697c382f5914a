#include "number_text.h"

#include <charconv>
#include <cstring>

char* write_integer(char* out, int64_t value) {
  return std::to_chars(out, out + kMaxNumberText, value).ptr;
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
