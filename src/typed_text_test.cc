#include "typed_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <string>
#include <vector>

#include "utf8.h"

namespace {

// Typed bytes through the characters an editor is handed, as the editor
// keeps them (UTF-8), and back: what comes back is what was typed.
std::string round_trip(const std::string& typed, bool as_bytes) {
  std::size_t next = 0;
  auto read_byte = [&]() -> int {
    return next < typed.size() ? static_cast<unsigned char>(typed[next++]) : -1;
  };
  std::string line;
  if (as_bytes) {  // GNU Readline: bytes of UTF-8
    typed_text::Bytes bytes(read_byte);
    for (int b; (b = bytes.next()) >= 0;) line += static_cast<char>(b);
  } else {  // libedit: characters
    typed_text::Characters characters(read_byte);
    for (long c; (c = characters.next()) >= 0;) {
      append_utf8(line, static_cast<uint32_t>(c));
    }
  }
  // The editor keeps valid UTF-8 only.
  std::mbstate_t state{};
  const char* p = line.data();
  const char* const end = p + line.size();
  while (p != end) {
    wchar_t wc;
    const std::size_t n =
        std::mbrtowc(&wc, p, static_cast<std::size_t>(end - p), &state);
    EXPECT_TRUE(n != static_cast<std::size_t>(-1) &&
                n != static_cast<std::size_t>(-2))
        << "the editor would be handed invalid UTF-8";
    if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2))
      break;
    p += n == 0 ? 1 : n;
  }
  return typed_text::typed_bytes(line);
}

// Every kind of typed byte sequence, and random bytes: valid characters of
// every plane (the last 256 code points of the last plane among them, which
// stand for bytes), bytes that are not UTF-8, lead bytes alone or cut short
// by the end, surrogates and overlong forms.
// Only the marker makes the character after it an escaped one: U+10FFFF
// (the raw byte FF) followed by U+10FE41 is that byte and U+10FE41 as
// typed; after the marker U+10FF00, U+10FE41 is the character U+10FF41.
TEST(TypedTextTest, OnlyTheMarkerEscapes) {
  EXPECT_EQ(typed_text::typed_bytes("\xf4\x8f\xbf\xbf\xf4\x8f\xb9\x81"),
            "\xff\xf4\x8f\xb9\x81");
  EXPECT_EQ(typed_text::typed_bytes("\xf4\x8f\xbc\x80\xf4\x8f\xb9\x81"),
            "\xf4\x8f\xbd\x81");
}

TEST(TypedTextTest, EveryTypedByteComesBack) {
#ifdef _WIN32
  GTEST_SKIP() << "no line editor on Windows: typed bytes are read plainly";
#endif
  const char* const saved = std::setlocale(LC_CTYPE, nullptr);
  const std::string restore = saved != nullptr ? saved : "C";
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  std::vector<std::string> cases = {
      "3 4",
      "\xc3\xa9 7",          // é
      "\xe9 7",              // Latin-1 é: a lead byte alone
      "\xe9",                // ... at the end
      "\xf0\x9d\x9f\xb7",    // U+1D7F7
      "\xf4\x8f\xbe\x80 2",  // U+10FF80, which stands for byte 0x80
      "\xf4\x8f\xbf\xbf",    // U+10FFFF
      "\xf4\x8f\xbc\x80",    // U+10FF00, the marker
      "\xf4\x8f\xb8\x85",    // U+10FE05, an escaped byte's form
      "\xf4\x8f\xbc\x80\xf4\x8f\xb8\x85",
      "\xff 7",
      "\xed\xa0\x80",      // a surrogate
      "\xc0\xaf",          // overlong
      "\xf4\x90\x80\x80",  // beyond U+10FFFF
      "\xe2\x88",          // cut short
      std::string("a\0b", 3),
  };
  std::mt19937 random(20261214);
  for (int k = 0; k < 2000; ++k) {
    std::string text;
    const int size = static_cast<int>(random() % 12);
    for (int i = 0; i < size; ++i) {
      // Mostly bytes that matter here: lead and continuation bytes, F4 8F.
      static const unsigned char kBytes[] = {0x20, 0x37, 0x80, 0x8F, 0xBC,
                                             0xBE, 0xBF, 0xB8, 0xC3, 0xA9,
                                             0xE9, 0xED, 0xF0, 0xF4, 0xFF};
      text += static_cast<char>(random() % 3 == 0
                                    ? random() % 256
                                    : kBytes[random() % sizeof kBytes]);
    }
    cases.push_back(text);
  }
  for (const std::string& typed : cases) {
    EXPECT_EQ(round_trip(typed, true), typed) << testing::PrintToString(typed);
    EXPECT_EQ(round_trip(typed, false), typed) << testing::PrintToString(typed);
  }
  std::setlocale(LC_CTYPE, restore.c_str());
}

}  // namespace
