#include "wide_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace {

using wide_text::decode_utf8;
using wide_text::utf16_of;
using wide_text::utf8_of;
using wide_text::whole_characters;

// UTF-16 to UTF-8, and back to the same units: every unit alone (the
// surrogates unpaired), and pairs, lone surrogates between characters and
// at either end.
TEST(WideTextTest, Utf16ComesBackWhole) {
  for (uint32_t u = 0; u <= 0xFFFF; ++u) {
    const std::u16string one(1, static_cast<char16_t>(u));
    ASSERT_EQ(utf16_of(utf8_of(one)), one) << "unit " << u;
  }
  const std::vector<std::u16string> texts = {
      u"",
      u"plain",
      u"Zo\u00eb's points",
      u"\u4e2d\u6587.txt",
      u"\U0001d7f7 and \U0010ffff",
      std::u16string(u"a\xd800"
                     u"b"),
      std::u16string(u"\xdc00\xd800"),
      std::u16string(u"\xd800\xd800\xdc00"),
      std::u16string(u"x\xdbff")};
  for (const std::u16string& text : texts) {
    EXPECT_EQ(utf16_of(utf8_of(text)), text);
  }
}

TEST(WideTextTest, Utf8OfUtf16) {
  struct Case {
    std::u16string in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {u"a\u00e9", "a\xc3\xa9"},
      {u"\u2212"
       u"5",
       "\xe2\x88\x92"
       "5"},
      {u"\U0001d7f7", "\xf0\x9d\x9f\xb7"},
      {std::u16string(u"\xd800"), "\xed\xa0\x80"},  // unpaired high
      {std::u16string(u"\xdfff"
                      u"a"),
       "\xed\xbf\xbf"
       "a"},  // unpaired low
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_of(c.in), c.out);
}

// Bytes that begin no character each become U+FFFD; the rest is decoded.
TEST(WideTextTest, Utf16OfBadBytes) {
  EXPECT_EQ(utf16_of("a\xff"
                     "b\xc3"),
            u"a\ufffd"
            u"b\ufffd");
  EXPECT_EQ(utf16_of("\xc0\x80"), u"\ufffd\ufffd");
  EXPECT_EQ(utf16_of("\xe2\x88"
                     "5"),
            u"\ufffd\ufffd"
            u"5");
}

TEST(WideTextTest, DecodeUtf8) {
  struct Case {
    std::string in;
    int length;
    uint32_t code;
  };
  const std::vector<Case> cases = {
      {"A", 1, 0x41},
      {"\xc3\xa9x", 2, 0xE9},
      {"\xe2\x88\x92", 3, 0x2212},
      {"\xf0\x9d\x9f\xb7", 4, 0x1D7F7},
      {"\xf4\x8f\xbf\xbf", 4, 0x10FFFF},
      {"\xc0\x80", 0, 0},          // overlong
      {"\xe0\x9f\xbf", 0, 0},      // overlong
      {"\xed\xa0\x80", 0, 0},      // a surrogate
      {"\xf4\x90\x80\x80", 0, 0},  // beyond U+10FFFF
      {"\x80", 0, 0},
      {"\xe2\x41", 0, 0},
      {"\xe2\x88", -1, 0},  // cut off: may still become one
      {"\xf0", -1, 0},
  };
  for (const Case& c : cases) {
    const wide_text::Utf8Character d = decode_utf8(c.in);
    EXPECT_EQ(d.length, c.length) << c.in;
    if (c.length > 0) {
      EXPECT_EQ(d.code, c.code) << c.in;
    }
  }
}

// Whatever place a text is cut at, the whole characters before the cut
// are all of the text up to the start of the character cut through.
TEST(WideTextTest, WholeCharactersUpToEveryCut) {
  const std::string text = "a\xc3\xa9\xe2\x88\x92\xf0\x9d\x9f\xb7\xed\xa0\x80z";
  const std::vector<std::size_t> starts = {0, 1, 3, 6, 10, 13, 14};
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    const std::size_t expected =
        *std::prev(std::upper_bound(starts.begin(), starts.end(), cut));
    EXPECT_EQ(whole_characters(text.substr(0, cut)), expected) << cut;
  }
  EXPECT_EQ(whole_characters("ab\xff"), 3u);  // bad, not cut: its own
  EXPECT_EQ(whole_characters("\x80\x80\x80\x80"), 4u);
  // Two bytes that no more bytes make a character (an overlong form) are
  // not a character cut off: they are whole, as bad bytes.
  EXPECT_EQ(whole_characters("ab\xe0\x80"), 4u);
  EXPECT_EQ(whole_characters("ab\xe0\xa0"), 2u);  // U+0800's start
}

// Text written to a console: CR LF for each line feed, a character cut
// between two writes finished by the next, and a console that takes one
// unit at a time (or fewer than offered) written to the end; one that
// takes none has failed.
TEST(WideTextTest, UnitsWriter) {
  for (const std::size_t taken : {1, 2, 1000}) {
    std::u16string screen;
    int calls = 0;
    auto write = wide_text::units_writer(
        [&](const char16_t* units, std::size_t count) -> long {
          ++calls;
          const std::size_t n = std::min(count, taken);
          screen.append(units, n);
          return static_cast<long>(n);
        },
        4);
    EXPECT_TRUE(write("a\n\xc3", 3));
    EXPECT_TRUE(write("\xa9\xf0\x9d\x9f\xb7\tb\n", 8));
    EXPECT_EQ(screen, u"a\r\n\u00e9\U0001d7f7\tb\r\n") << taken;
    EXPECT_GE(calls, 3);
  }
  auto stuck = wide_text::units_writer(
      [](const char16_t*, std::size_t) { return 0L; }, 4);
  errno = 0;
  EXPECT_FALSE(stuck("x", 1));
  EXPECT_EQ(errno, EIO);
}

// Units typed at a console, handed over in pieces of every size: the same
// bytes whatever the pieces, a surrogate pair split between two reads kept
// whole, and Ctrl-Z ending the input where it is typed.
TEST(WideTextTest, TypedUtf16) {
  struct Case {
    std::u16string typed;
    std::string read;
  };
  const std::vector<Case> cases = {
      {u"1 2\r\n3 4\r\n", "1 2\r\n3 4\r\n"},
      {u"\u2212"
       u"5 \U0001d7f7\r\n",
       "\xe2\x88\x92"
       "5 \xf0\x9d\x9f\xb7\r\n"},
      {u"1 2\r\n\x1a\r\n3 4\r\n", "1 2\r\n"},
      {u"1 2\x1a"
       u"3 4",
       "1 2"},
      {std::u16string(u"\xd800\x1a"), "\xed\xa0\x80"},
      {u"", ""},
  };
  for (const Case& c : cases) {
    for (const std::size_t piece : {1, 2, 3, 1024}) {
      for (const std::size_t capacity : {1, 4, 65536}) {
        std::size_t at = 0;
        wide_text::TypedUtf16 typed([&](char16_t* units, std::size_t room) {
          const std::size_t n = std::min({piece, room, c.typed.size() - at});
          std::copy_n(c.typed.data() + at, n, units);
          at += n;
          return static_cast<long>(n);
        });
        std::string read;
        std::vector<char> buffer(capacity);
        long n = 0;
        while ((n = typed.read(buffer.data(), capacity)) > 0) {
          read.append(buffer.data(), static_cast<std::size_t>(n));
        }
        EXPECT_EQ(n, 0);
        EXPECT_EQ(read, c.read)
            << "piece " << piece << " capacity " << capacity;
      }
    }
  }
}

// A failed read is passed on.
TEST(WideTextTest, TypedUtf16Failure) {
  wide_text::TypedUtf16 typed([](char16_t*, std::size_t) { return -1L; });
  char buffer[8];
  EXPECT_EQ(typed.read(buffer, sizeof buffer), -1);
}

}  // namespace
