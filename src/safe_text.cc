#include "safe_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <iterator>

#if __has_include(<langinfo.h>)
#include <langinfo.h>
#endif

namespace {

void append_hex(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out.push_back(kHex[c >> 4]);
  out.push_back(kHex[c & 15]);
}

// An inclusive range of code points.
struct CodeRange {
  uint32_t first;
  uint32_t last;
};

// Unicode 14.0.0: general category Cf and the Hangul fillers;
// made by scripts/invisible-table.
constexpr CodeRange kInvisible[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},
    {0x08E2, 0x08E2},   {0x115F, 0x1160},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},
    {0x2066, 0x206F},   {0x3164, 0x3164},   {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x13438}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

// Unicode 14.0.0: blanks, signs and digits that are not ASCII:
// Zs, Zl, Zp, Pd, U+2212, U+FF0B and U+FF10-U+FF19;
// made by scripts/invisible-table.
constexpr CodeRange kLookalike[] = {
    {0x00A0, 0x00A0}, {0x058A, 0x058A}, {0x05BE, 0x05BE}, {0x1400, 0x1400},
    {0x1680, 0x1680}, {0x1806, 0x1806}, {0x2000, 0x200A}, {0x2010, 0x2015},
    {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x2212, 0x2212},
    {0x2E17, 0x2E17}, {0x2E1A, 0x2E1A}, {0x2E3A, 0x2E3B}, {0x2E40, 0x2E40},
    {0x2E5D, 0x2E5D}, {0x3000, 0x3000}, {0x301C, 0x301C}, {0x3030, 0x3030},
    {0x30A0, 0x30A0}, {0xFE31, 0xFE32}, {0xFE58, 0xFE58}, {0xFE63, 0xFE63},
    {0xFF0B, 0xFF0B}, {0xFF0D, 0xFF0D}, {0xFF10, 0xFF19}, {0x10EAD, 0x10EAD},
};

// Whether `c` is in one of the sorted `ranges`.
template <std::size_t N>
bool in_table(const CodeRange (&ranges)[N], uint32_t c) {
  const auto* after =
      std::upper_bound(std::begin(ranges), std::end(ranges), c,
                       [](uint32_t value, const CodeRange& range) {
                         return value < range.first;
                       });
  return after != std::begin(ranges) && c <= after[-1].last;
}

bool plain_ascii(unsigned char c, bool quoting) {
  return c >= 0x20 && c < 0x7f && !(quoting && (c == '"' || c == '\\'));
}

// The length of the character at the start of `text` if it is valid UTF-8,
// printable, at least a column wide and visible (not a format character or
// a filler, which the C library may call printable and give a width), and
// when `quoting`, not taken for a blank, a sign or a digit; 0 if not; -1 if
// `text` ends inside what could still become a valid character.
int shown_character(std::string_view text, bool quoting) {
  std::mbstate_t state{};
  wchar_t wc = 0;
  const std::size_t n = std::mbrtowc(&wc, text.data(), text.size(), &state);
  if (n == static_cast<std::size_t>(-2)) return -1;
  if (n == static_cast<std::size_t>(-1) || n == 0) return 0;
  if (!std::iswprint(static_cast<std::wint_t>(wc))) return 0;
  const auto code = static_cast<uint32_t>(wc);
  if (in_table(kInvisible, code)) return 0;
  if (quoting && in_table(kLookalike, code)) return 0;
#if defined(__unix__) || defined(__APPLE__)
  if (::wcwidth(wc) < 1) return 0;
#endif
  return static_cast<int>(n);
}

// The shared loop: `stop_at_partial` ends the text before a character cut
// off at its end, instead of escaping its bytes.
std::string escape(std::string_view text, bool utf8, bool quoting,
                   bool stop_at_partial) {
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (plain_ascii(c, quoting)) {
        out.push_back(static_cast<char>(c));
      } else {
        append_hex(out, c);
      }
      ++i;
      continue;
    }
    const int n = utf8 ? shown_character(text.substr(i), quoting) : 0;
    if (n < 0 && stop_at_partial) break;
    if (n > 0) {
      out.append(text, i, static_cast<std::size_t>(n));
      i += static_cast<std::size_t>(n);
    } else {
      append_hex(out, c);
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string printable(std::string_view text, bool utf8) {
  return escape(text, utf8, false, false);
}

std::string quoted(std::string_view text, bool cut, bool utf8) {
  return '"' + escape(text, utf8, true, cut) + (cut ? "\"..." : "\"");
}

bool locale_is_utf8() {
#if __has_include(<langinfo.h>)
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 ||
                                std::strcmp(codeset, "utf8") == 0);
#else
  return false;
#endif
}
