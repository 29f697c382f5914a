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

#include "wide_text.h"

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
// Zs, Zl, Zp, Pd, Nd, digit values, compatibility forms, PLUS SIGN and
// MINUS SIGN, and the confusables (UTS #39, ICU 15.0's data) of digits,
// + - and blank;
// made by scripts/invisible-table.
constexpr CodeRange kLookalike[] = {
    {0x00A0, 0x00A0},   {0x00B1, 0x00B3},   {0x00B9, 0x00B9},
    {0x0196, 0x0196},   {0x01A7, 0x01A7},   {0x01B7, 0x01B7},
    {0x01BC, 0x01BC},   {0x01C0, 0x01C0},   {0x021C, 0x021C},
    {0x0222, 0x0223},   {0x02D6, 0x02D7},   {0x0399, 0x0399},
    {0x039F, 0x039F},   {0x03E8, 0x03E8},   {0x0406, 0x0406},
    {0x0417, 0x0417},   {0x041E, 0x041E},   {0x0431, 0x0431},
    {0x04C0, 0x04C0},   {0x04E0, 0x04E0},   {0x0555, 0x0555},
    {0x058A, 0x058A},   {0x05BE, 0x05BE},   {0x05C0, 0x05C0},
    {0x05D5, 0x05D5},   {0x05DF, 0x05DF},   {0x0627, 0x0627},
    {0x0660, 0x0669},   {0x06D4, 0x06D4},   {0x06F0, 0x06F9},
    {0x07C0, 0x07CA},   {0x0966, 0x096F},   {0x09E6, 0x09EF},
    {0x0A66, 0x0A6F},   {0x0AE6, 0x0AEF},   {0x0B03, 0x0B03},
    {0x0B20, 0x0B20},   {0x0B66, 0x0B6F},   {0x0BE6, 0x0BEF},
    {0x0C66, 0x0C6F},   {0x0CE6, 0x0CEF},   {0x0D66, 0x0D6F},
    {0x0DE6, 0x0DEF},   {0x0E50, 0x0E59},   {0x0ED0, 0x0ED9},
    {0x0F20, 0x0F29},   {0x1040, 0x1049},   {0x1090, 0x1099},
    {0x12D0, 0x12D0},   {0x1369, 0x1371},   {0x13CE, 0x13CE},
    {0x13EE, 0x13EE},   {0x1400, 0x1400},   {0x14BF, 0x14BF},
    {0x1680, 0x1680},   {0x16C1, 0x16C1},   {0x16ED, 0x16ED},
    {0x17E0, 0x17E9},   {0x1806, 0x1806},   {0x1810, 0x1819},
    {0x1946, 0x194F},   {0x19D0, 0x19DA},   {0x1A80, 0x1A89},
    {0x1A90, 0x1A99},   {0x1B50, 0x1B59},   {0x1BB0, 0x1BB9},
    {0x1C40, 0x1C49},   {0x1C50, 0x1C59},   {0x2000, 0x200A},
    {0x2010, 0x2015},   {0x2028, 0x2029},   {0x202F, 0x202F},
    {0x2043, 0x2043},   {0x2052, 0x2052},   {0x205F, 0x205F},
    {0x2070, 0x2070},   {0x2074, 0x207A},   {0x2080, 0x208A},
    {0x2110, 0x2111},   {0x2113, 0x2113},   {0x2160, 0x2160},
    {0x217C, 0x217C},   {0x2212, 0x2213},   {0x2223, 0x2223},
    {0x23FD, 0x23FD},   {0x2460, 0x2468},   {0x2474, 0x247C},
    {0x2488, 0x2490},   {0x24EA, 0x24EA},   {0x24F5, 0x24FD},
    {0x24FF, 0x24FF},   {0x2776, 0x277E},   {0x2780, 0x2788},
    {0x278A, 0x2792},   {0x2795, 0x2796},   {0x2A41, 0x2A41},
    {0x2A71, 0x2A71},   {0x2C92, 0x2C92},   {0x2C9E, 0x2C9E},
    {0x2CBA, 0x2CBA},   {0x2CCA, 0x2CCA},   {0x2CCC, 0x2CCC},
    {0x2CD2, 0x2CD2},   {0x2D4F, 0x2D4F},   {0x2D54, 0x2D54},
    {0x2E17, 0x2E17},   {0x2E1A, 0x2E1A},   {0x2E3A, 0x2E3B},
    {0x2E40, 0x2E40},   {0x2E5D, 0x2E5D},   {0x3000, 0x3000},
    {0x3007, 0x3007},   {0x301C, 0x301C},   {0x3030, 0x3030},
    {0x30A0, 0x30A0},   {0xA4F2, 0xA4F3},   {0xA620, 0xA629},
    {0xA644, 0xA644},   {0xA6EF, 0xA6EF},   {0xA75A, 0xA75A},
    {0xA76A, 0xA76A},   {0xA76E, 0xA76E},   {0xA7AB, 0xA7AB},
    {0xA8D0, 0xA8D9},   {0xA900, 0xA909},   {0xA9D0, 0xA9D9},
    {0xA9F0, 0xA9F9},   {0xAA50, 0xAA59},   {0xABF0, 0xABF9},
    {0xFB29, 0xFB29},   {0xFE31, 0xFE32},   {0xFE58, 0xFE58},
    {0xFE62, 0xFE63},   {0xFE8D, 0xFE8E},   {0xFF0B, 0xFF0B},
    {0xFF0D, 0xFF0D},   {0xFF10, 0xFF19},   {0xFF29, 0xFF29},
    {0xFF2F, 0xFF2F},   {0xFF4C, 0xFF4C},   {0xFFE8, 0xFFE8},
    {0x1028A, 0x1028A}, {0x10292, 0x10292}, {0x1029B, 0x1029B},
    {0x102AB, 0x102AB}, {0x10309, 0x10309}, {0x1031A, 0x1031A},
    {0x10320, 0x10320}, {0x10404, 0x10404}, {0x104A0, 0x104A9},
    {0x104C2, 0x104C2}, {0x104D2, 0x104D2}, {0x10516, 0x10516},
    {0x10A40, 0x10A43}, {0x10D30, 0x10D39}, {0x10E60, 0x10E68},
    {0x10EAD, 0x10EAD}, {0x11052, 0x1105A}, {0x11066, 0x1106F},
    {0x110F0, 0x110F9}, {0x11136, 0x1113F}, {0x111D0, 0x111D9},
    {0x112F0, 0x112F9}, {0x11450, 0x11459}, {0x114D0, 0x114D9},
    {0x11650, 0x11659}, {0x116C0, 0x116C9}, {0x11730, 0x11739},
    {0x118AC, 0x118AC}, {0x118AF, 0x118AF}, {0x118B5, 0x118B5},
    {0x118BB, 0x118BB}, {0x118C6, 0x118C6}, {0x118CA, 0x118CA},
    {0x118CC, 0x118CC}, {0x118D5, 0x118D6}, {0x118E0, 0x118E9},
    {0x11950, 0x11959}, {0x11C50, 0x11C59}, {0x11D50, 0x11D59},
    {0x11DA0, 0x11DA9}, {0x16A60, 0x16A69}, {0x16AC0, 0x16AC9},
    {0x16B50, 0x16B59}, {0x16F28, 0x16F28}, {0x16F3B, 0x16F3B},
    {0x1D206, 0x1D206}, {0x1D212, 0x1D212}, {0x1D408, 0x1D408},
    {0x1D40E, 0x1D40E}, {0x1D425, 0x1D425}, {0x1D43C, 0x1D43C},
    {0x1D442, 0x1D442}, {0x1D459, 0x1D459}, {0x1D470, 0x1D470},
    {0x1D476, 0x1D476}, {0x1D48D, 0x1D48D}, {0x1D4AA, 0x1D4AA},
    {0x1D4C1, 0x1D4C1}, {0x1D4D8, 0x1D4D8}, {0x1D4DE, 0x1D4DE},
    {0x1D4F5, 0x1D4F5}, {0x1D512, 0x1D512}, {0x1D529, 0x1D529},
    {0x1D540, 0x1D540}, {0x1D546, 0x1D546}, {0x1D55D, 0x1D55D},
    {0x1D574, 0x1D574}, {0x1D57A, 0x1D57A}, {0x1D591, 0x1D591},
    {0x1D5A8, 0x1D5A8}, {0x1D5AE, 0x1D5AE}, {0x1D5C5, 0x1D5C5},
    {0x1D5DC, 0x1D5DC}, {0x1D5E2, 0x1D5E2}, {0x1D5F9, 0x1D5F9},
    {0x1D610, 0x1D610}, {0x1D616, 0x1D616}, {0x1D62D, 0x1D62D},
    {0x1D644, 0x1D644}, {0x1D64A, 0x1D64A}, {0x1D661, 0x1D661},
    {0x1D678, 0x1D678}, {0x1D67E, 0x1D67E}, {0x1D695, 0x1D695},
    {0x1D6B0, 0x1D6B0}, {0x1D6B6, 0x1D6B6}, {0x1D6EA, 0x1D6EA},
    {0x1D6F0, 0x1D6F0}, {0x1D724, 0x1D724}, {0x1D72A, 0x1D72A},
    {0x1D75E, 0x1D75E}, {0x1D764, 0x1D764}, {0x1D798, 0x1D798},
    {0x1D79E, 0x1D79E}, {0x1D7CE, 0x1D7FF}, {0x1E140, 0x1E149},
    {0x1E2F0, 0x1E2F9}, {0x1E8C7, 0x1E8C7}, {0x1E8CB, 0x1E8CB},
    {0x1E950, 0x1E959}, {0x1EE00, 0x1EE00}, {0x1EE80, 0x1EE80},
    {0x1F100, 0x1F10A}, {0x1FBF0, 0x1FBF9}, {0xE002B, 0xE002B},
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

bool plain_ascii(unsigned char c) { return c >= 0x20 && c < 0x7f; }

// \uXXXX, or \UXXXXXXXX beyond the first plane, as Python and JSON write a
// character: the reader learns which character it is without decoding bytes.
void append_code_point(std::string& out, uint32_t c) {
  static constexpr char kHex[] = "0123456789abcdef";
  const int digits = c > 0xFFFF ? 8 : 4;
  out += digits == 8 ? "\\U" : "\\u";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    out.push_back(kHex[c >> shift & 15]);
  }
}

// The character at the start of `text`: its length (0 when the bytes are
// no valid character, -1 when `text` ends inside what could still become
// one), its code point, and whether it is shown as it is: printable, at
// least a column wide and visible (not a format character or a filler,
// which the C library may call printable and give a width), and when
// `quoting`, not taken for a blank, a sign or a digit. The bytes are
// decoded by the program's own strict rules (wide_text.h), not by the C
// library's, which takes the old five- and six-byte forms and code points
// beyond U+10FFFF: only a Unicode scalar value in its shortest form is a
// character here. The locale only says which characters print.
struct Decoded {
  int length = 0;
  uint32_t code = 0;
  bool shown = false;
};

bool printable_here(uint32_t code) {
#ifdef _WIN32
  // Text is UTF-8 inside the program on Windows, whatever the code page,
  // and the C library classifies UTF-16 units only: characters beyond the
  // first plane are shown unless a table escapes them.
  return code > 0xFFFF || std::iswprint(static_cast<std::wint_t>(code));
#else
  static_assert(sizeof(wchar_t) >= 4, "a wide character holds a code point");
  const auto wide = static_cast<wchar_t>(code);
  bool shown = std::iswprint(static_cast<std::wint_t>(wide)) != 0;
#if defined(__unix__) || defined(__APPLE__)
  shown = shown && ::wcwidth(wide) >= 1;
#endif
  return shown;
#endif
}

Decoded decode(std::string_view text, bool quoting) {
  const wide_text::Utf8Character c = wide_text::decode_utf8(text);
  if (c.length <= 0) return {c.length};
  Decoded d{c.length, c.code, false};
  d.shown = printable_here(c.code) && !in_table(kInvisible, c.code) &&
            !(quoting && in_table(kLookalike, c.code));
  return d;
}

// The shared loop: `stop_at_partial` ends the text before a character cut
// off at its end, instead of escaping its bytes. Sets `escaped_any` when
// anything was escaped.
std::string escape(std::string_view text, bool utf8, bool quoting,
                   bool stop_at_partial, bool* escaped_any = nullptr) {
  std::string out;
  out.reserve(text.size() + 8);
  bool escaped = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (quoting && (c == '"' || c == '\\')) {
        // As C, JSON and coreutils' C-style quoting write them.
        out.push_back('\\');
        out.push_back(static_cast<char>(c));
      } else if (plain_ascii(c)) {
        out.push_back(static_cast<char>(c));
      } else {
        append_hex(out, c);
        escaped = true;
      }
      ++i;
      continue;
    }
    const Decoded d = utf8 ? decode(text.substr(i), quoting) : Decoded{};
    if (d.length < 0 && stop_at_partial) break;
    if (d.length > 0) {
      if (d.shown) {
        out.append(text, i, static_cast<std::size_t>(d.length));
      } else {
        append_code_point(out, d.code);
        escaped = true;
      }
      i += static_cast<std::size_t>(d.length);
    } else {
      append_hex(out, c);
      escaped = true;
      ++i;
    }
  }
  if (escaped_any != nullptr) *escaped_any = escaped;
  return out;
}

}  // namespace

std::string printable(std::string_view text, bool utf8) {
  return escape(text, utf8, false, false);
}

std::string quoted(std::string_view text, bool cut, bool utf8) {
  return '"' + escape(text, utf8, true, cut) + (cut ? "\"..." : "\"");
}

std::string quoted_name(std::string_view name, bool utf8) {
  bool escaped = false;
  const std::string shown = escape(name, utf8, false, false, &escaped);
  if (!escaped && !name.empty() &&
      shown.find_first_of(" :'\"\\") == std::string::npos) {
    return shown;
  }
  std::string out = "'";
  for (const char c : shown) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out.push_back(c);
    }
  }
  return out + "'";
}

bool locale_is_utf8() {
#if defined(_WIN32)
  return true;  // the program reads and writes UTF-8 there (windows_system.h)
#elif __has_include(<langinfo.h>)
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 ||
                                std::strcmp(codeset, "utf8") == 0);
#else
  return false;
#endif
}
