#include "safe_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>

#include "safe_text_edges.h"
#include "utf8.h"

namespace {

// The UTF-8 bytes of a code point.
std::string utf8_of(uint32_t c) {
  std::string out;
  append_utf8(out, c);
  return out;
}

// A character as escaped in a UTF-8 locale: \u and four hex digits, or \U
// and eight beyond the first plane.
std::string code_point(uint32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, c > 0xFFFF ? "\\U%08x" : "\\u%04x",
                static_cast<unsigned>(c));
  return text;
}

// Quotes made in the C locale and, where the machine has one, in UTF-8.
TEST(SafeTextTest, Quotes) {
  const char* const saved = std::setlocale(LC_CTYPE, nullptr);
  const std::string restore = saved != nullptr ? saved : "C";
#ifdef _WIN32
  // Text is UTF-8 on Windows whatever the code page: no locale to set.
  const bool utf8 = true;
#else
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr)
      << "the C.UTF-8 locale is missing";
  const bool utf8 = true;
#endif
  const struct {
    std::string text;
    bool cut;
    std::string in_c;
    std::string in_utf8;
  } cases[] = {
      {"abc", false, "\"abc\"", "\"abc\""},
      {"a\"b\\c", false, "\"a\\\"b\\\\c\"", "\"a\\\"b\\\\c\""},
      {"\\N", false, "\"\\\\N\"", "\"\\\\N\""},
      {std::string("\0\x1b\x7f", 3), false, "\"\\x00\\x1b\\x7f\"",
       "\"\\x00\\x1b\\x7f\""},
      // Printable characters stay as typed, but not those taken for a
      // digit, a sign or a blank: U+FF13 (full-width 3), U+2212, U+00A0.
      {"\xc3\xa9\xe4\xb8\xad", false, "\"\\xc3\\xa9\\xe4\\xb8\\xad\"",
       "\"\xc3\xa9\xe4\xb8\xad\""},
      {"\xef\xbc\x93\xe2\x88\x92"
       "1\xc2\xa0"
       "2",
       false, "\"\\xef\\xbc\\x93\\xe2\\x88\\x921\\xc2\\xa02\"",
       "\"\\uff13\\u22121\\u00a02\""},
      // Mathematical digits 1 and 2, superscript 2, small plus, heavy minus,
      // modifier plus, an Arabic-Indic digit: look-alikes, named.
      {"\xf0\x9d\x9f\xb7\xf0\x9d\x9f\xb8\xc2\xb2\xef\xb9\xa2\xe2\x9e\x96\xcb"
       "\x96"
       "\xd9\xa3",
       false,
       "\"\\xf0\\x9d\\x9f\\xb7\\xf0\\x9d\\x9f\\xb8\\xc2\\xb2\\xef\\xb9\\xa2\\xe"
       "2\\x9e\\x96"
       "\\xcb\\x96\\xd9\\xa3\"",
       "\"\\U0001d7f7\\U0001d7f8\\u00b2\\ufe62\\u2796\\u02d6\\u0663\""},
      {"\xc3\xa9", true, "\"\\xc3\\xa9\"...", "\"\xc3\xa9\"..."},
      // U+202E, U+200B, U+0301 (combining), U+0085 (C1 control).
      {"\xe2\x80\xae\xe2\x80\x8b\xcc\x81\xc2\x85", false,
       "\"\\xe2\\x80\\xae\\xe2\\x80\\x8b\\xcc\\x81\\xc2\\x85\"",
       "\"\\u202e\\u200b\\u0301\\u0085\""},
      // Overlong, surrogate, invalid continuation.
      {"\xc0\xaf\xed\xa0\x80\xc3(", false,
       "\"\\xc0\\xaf\\xed\\xa0\\x80\\xc3(\"",
       "\"\\xc0\\xaf\\xed\\xa0\\x80\\xc3(\""},
      // A character cut off at the end: left out when the text was cut,
      // escaped when the text really ends there.
      {"ab\xe2\x80", true, "\"ab\\xe2\\x80\"...", "\"ab\"..."},
      {"ab\xe2\x80", false, "\"ab\\xe2\\x80\"", "\"ab\\xe2\\x80\""},
      // An invalid byte at the end of a cut text is shown, not left out.
      {"ab\xff", true, "\"ab\\xff\"...", "\"ab\\xff\"..."},
      {"ab\xe2\x28", true, "\"ab\\xe2(\"...", "\"ab\\xe2(\"..."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quoted(c.text, c.cut, false), c.in_c) << c.text;
    if (utf8) {
      EXPECT_EQ(quoted(c.text, c.cut, true), c.in_utf8) << c.text;
    }
  }
  if (utf8) {
    EXPECT_EQ(printable("a\"b\\c\n\xc3\xa9", true), "a\"b\\c\\x0a\xc3\xa9");
  }
  std::setlocale(LC_CTYPE, restore.c_str());
}

// Only real characters are named: a code point is written for a Unicode
// scalar value in its shortest UTF-8 form, and every other byte as \xHH,
// however the C library would decode it. Each case in a UTF-8 locale.
TEST(SafeTextTest, OnlyRealCharactersAreNamed) {
  const char* const saved = std::setlocale(LC_CTYPE, nullptr);
  const std::string restore = saved != nullptr ? saved : "C";
#ifndef _WIN32
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
#endif
  const struct {
    std::string bytes;
    std::string named;  // as quoted() and printable() show it
  } cases[] = {
      // One past the last scalar value, and lead bytes F5..FF.
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"\xf5\xa6\x98\xad", "\\xf5\\xa6\\x98\\xad"},
      {"\xf7\xbf\xbf\xbf", "\\xf7\\xbf\\xbf\\xbf"},
      {"\xfe\xff", "\\xfe\\xff"},
      // The old five- and six-byte forms.
      {"\xf8\x88\x80\x80\x80", "\\xf8\\x88\\x80\\x80\\x80"},
      {"\xfc\x84\x80\x80\x80\x80", "\\xfc\\x84\\x80\\x80\\x80\\x80"},
      // C0 and C1 begin only overlong forms; E0 and F0 overlong forms too.
      {"\xc0\x80", "\\xc0\\x80"},
      {"\xc1\xbf", "\\xc1\\xbf"},
      {"\xe0\x9f\xbf", "\\xe0\\x9f\\xbf"},
      {"\xf0\x8f\xbf\xbf", "\\xf0\\x8f\\xbf\\xbf"},
      // Surrogates, high and low.
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"\xed\xbf\xbf", "\\xed\\xbf\\xbf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(quoted(c.bytes, false, true), "\"" + c.named + "\"");
    EXPECT_EQ(printable(c.bytes, true), c.named);
    EXPECT_EQ(quoted_name("n" + c.bytes + ".txt", true),
              "'n" + c.named + ".txt'");
  }
  // The shortest forms at the same edges, and the scalar values beside
  // the surrogates, are characters: shown as typed where the C library
  // calls them printable, else named by their code point; never as bytes.
  const struct {
    std::string bytes;
    uint32_t code;
  } characters[] = {
      {"\xc2\x80", 0x80},
      {"\xdf\xbf", 0x7FF},
      {"\xe0\xa0\x80", 0x800},
      {"\xed\x9f\xbf", 0xD7FF},
      {"\xee\x80\x80", 0xE000},
      {"\xef\xbf\xbd", 0xFFFD},
      {"\xf0\x90\x80\x80", 0x10000},
      {"\xf4\x8f\xbf\xbf", 0x10FFFF},  // the last
  };
  for (const auto& c : characters) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const std::string shown = printable(c.bytes, true);
    EXPECT_TRUE(shown == c.bytes || shown == code_point(c.code)) << shown;
  }
  // A surrogate's first two bytes, cut off at the end of a cut quote, can
  // never become a character: they are shown, not left out.
  EXPECT_EQ(quoted("ab\xed\xa0", true, true), "\"ab\\xed\\xa0\"...");
  std::setlocale(LC_CTYPE, restore.c_str());
}

// File names are quoted as coreutils quote them, where they need it.
TEST(SafeTextTest, Names) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"points.txt", "points.txt"}, {"+1.txt", "+1.txt"},
      {"#notes", "#notes"},         {"", "''"},
      {"x:1: y", "'x:1: y'"},       {"my points.txt", "'my points.txt'"},
      {"Zoe's", "'Zoe'\\''s'"},     {"a\"b", "'a\"b'"},
      {"a\\b", "'a\\b'"},           {"a\nb", "'a\\x0ab'"},
      {"\xc3\xa9", "'\\xc3\\xa9'"},  // in the C locale
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quoted_name(c.name, false), c.shown) << c.name;
  }
}

// The tables against Unicode's data at the edges of every range: format
// characters and fillers, which show as nothing, are escaped everywhere; the
// look-alikes of blanks, signs and digits in quotes only (a file name shows
// them as they are), each written as its code point. Outside the tables a
// character stays as typed when the C library calls it printable and at
// least a column wide.
TEST(SafeTextTest, TablesAtTheEdgesOfEveryRange) {
  const char* const saved = std::setlocale(LC_CTYPE, nullptr);
  const std::string restore = saved != nullptr ? saved : "C";
#ifndef _WIN32
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
#endif
  for (const TableEdge& edge : kTableEdges) {
    const std::string text = utf8_of(edge.code);
    const std::string hex = code_point(edge.code);
#ifdef _WIN32
    // Windows' C library classifies the first plane only.
    const bool shown = edge.code > 0xFFFF ||
                       std::iswprint(static_cast<std::wint_t>(edge.code));
#else
    const bool shown = std::iswprint(static_cast<std::wint_t>(edge.code)) &&
                       ::wcwidth(static_cast<wchar_t>(edge.code)) >= 1;
#endif
    const std::string as_is = shown ? text : hex;
    const std::string quote = quoted(text, false, true);
    const std::string name = printable(text, true);
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << edge.code);
    EXPECT_EQ(quote,
              "\"" + (edge.invisible || edge.lookalike ? hex : as_is) + "\"");
    EXPECT_EQ(name, edge.invisible ? hex : as_is);
  }
  std::setlocale(LC_CTYPE, restore.c_str());
}

}  // namespace
