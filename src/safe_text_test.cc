#include "safe_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Quotes made in the C locale and, where the machine has one, in UTF-8.
TEST(SafeTextTest, Quotes) {
  const char* const saved = std::setlocale(LC_CTYPE, nullptr);
  const std::string restore = saved != nullptr ? saved : "C";
#ifdef _WIN32
  // The Windows C runtime has no UTF-8 character type, and the program
  // never asks for UTF-8 quotes there: only the C column applies.
  const bool utf8 = false;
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
      {"a\"b\\c", false, "\"a\\x22b\\x5cc\"", "\"a\\x22b\\x5cc\""},
      {std::string("\0\x1b\x7f", 3), false, "\"\\x00\\x1b\\x7f\"",
       "\"\\x00\\x1b\\x7f\""},
      {"\xef\xbc\x93", false, "\"\\xef\\xbc\\x93\"", "\"\xef\xbc\x93\""},
      {"\xc3\xa9", true, "\"\\xc3\\xa9\"...", "\"\xc3\xa9\"..."},
      // U+202E, U+200B, U+0301 (combining), U+0085 (C1 control).
      {"\xe2\x80\xae\xe2\x80\x8b\xcc\x81\xc2\x85", false,
       "\"\\xe2\\x80\\xae\\xe2\\x80\\x8b\\xcc\\x81\\xc2\\x85\"",
       "\"\\xe2\\x80\\xae\\xe2\\x80\\x8b\\xcc\\x81\\xc2\\x85\""},
      // Overlong, surrogate, invalid continuation.
      {"\xc0\xaf\xed\xa0\x80\xc3(", false,
       "\"\\xc0\\xaf\\xed\\xa0\\x80\\xc3(\"",
       "\"\\xc0\\xaf\\xed\\xa0\\x80\\xc3(\""},
      // A character cut off at the end: left out when the text was cut,
      // escaped when the text really ends there.
      {"ab\xe2\x80", true, "\"ab\\xe2\\x80\"...", "\"ab\"..."},
      {"ab\xe2\x80", false, "\"ab\\xe2\\x80\"", "\"ab\\xe2\\x80\""},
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

// Characters that show as nothing are escaped in UTF-8 too, though the C
// library calls them printable: every format character (general category
// Cf) and the Hangul fillers. Printable neighbours stay as typed.
TEST(SafeTextTest, InvisibleCharactersAreEscaped) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows's C library has no UTF-8 character type: quotes "
                  "are never UTF-8 there";
#else
  const char* const saved = std::setlocale(LC_CTYPE, nullptr);
  const std::string restore = saved != nullptr ? saved : "C";
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"\xc2\xad", "\\xc2\\xad"},           // U+00AD soft hyphen
      {"\xd8\x80", "\\xd8\\x80"},           // U+0600 Arabic number sign
      {"\xd8\x9c", "\\xd8\\x9c"},           // U+061C Arabic letter mark
      {"\xe1\x85\x9f", "\\xe1\\x85\\x9f"},  // U+115F Hangul filler
      {"\xe1\x85\xa0", "\\xe1\\x85\\xa0"},  // U+1160
      {"\xe1\xa0\x8e", "\\xe1\\xa0\\x8e"},  // U+180E
      {"\xe2\x80\x8f", "\\xe2\\x80\\x8f"},  // U+200F
      {"\xe2\x81\xa0", "\\xe2\\x81\\xa0"},  // U+2060 word joiner
      {"\xe2\x81\xaf", "\\xe2\\x81\\xaf"},  // U+206F
      {"\xe3\x85\xa4", "\\xe3\\x85\\xa4"},  // U+3164 Hangul filler
      {"\xef\xbb\xbf", "\\xef\\xbb\\xbf"},  // U+FEFF
      {"\xef\xbe\xa0", "\\xef\\xbe\\xa0"},  // U+FFA0
      {"\xef\xbf\xbb", "\\xef\\xbf\\xbb"},  // U+FFFB
      {"\xf3\xa0\x80\x81", "\\xf3\\xa0\\x80\\x81"},  // U+E0001 tag
      // Printable: é, full-width 3, 中, U+00AC and U+00AE around U+00AD.
      {"\xc3\xa9\xef\xbc\x93\xe4\xb8\xad", "\xc3\xa9\xef\xbc\x93\xe4\xb8\xad"},
      {"\xc2\xac\xc2\xae", "\xc2\xac\xc2\xae"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printable(c.text, true), c.shown) << c.text;
  }
  std::setlocale(LC_CTYPE, restore.c_str());
#endif
}

}  // namespace
