#include "source_filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Everything a source gives, read `capacity` bytes at a time, then its
// outcome: "" at the end, "[error N]" after a failure.
std::string drain(Source source, std::size_t capacity) {
  std::string text;
  std::vector<char> buffer(capacity);
  for (;;) {
    const long n = source.read(buffer.data(), capacity);
    if (n == 0) return text;
    if (n < 0) return text + "[error " + std::to_string(errno) + "]";
    text.append(buffer.data(), static_cast<std::size_t>(n));
  }
}

// Each filter alone, over a table of inputs read in pieces of every size
// that matters (1, 2, 3 bytes and all at once) into buffers of 4 bytes and
// more: the pieces and the buffer must not change what comes out.
struct Case {
  std::string in;
  std::string out;
};

void check_filter(Source (*filter)(Source), const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    for (const std::size_t piece : {1, 2, 3, 1 << 20}) {
      for (const std::size_t capacity : {4, 5, 1 << 16}) {
        EXPECT_EQ(drain(filter(memory_source(c.in, piece)), capacity), c.out)
            << "input \"" << c.in << "\" piece " << piece << " capacity "
            << capacity;
      }
    }
  }
}

const std::string kMark = "\xef\xbb\xbf";

TEST(SourceFiltersTest, Utf8MarkDroppedAtTheStartOnly) {
  check_filter(drop_utf8_mark, {
                                   {kMark + "1 2\n", "1 2\n"},
                                   {kMark, ""},
                                   {kMark + kMark + "4", kMark + "4"},
                                   {"5" + kMark, "5" + kMark},
                                   {"\xef\xbb", "\xef\xbb"},
                                   {"\xef\xbb"
                                    "6",
                                    "\xef\xbb"
                                    "6"},
                                   {"", ""},
                               });
}

TEST(SourceFiltersTest, LineEnds) {
  check_filter(end_lines, {
                              {"1 2\n3 4\n", "1 2\n3 4\n"},
                              {"1 2\r\n3 4\r\n", "1 2\n3 4\n"},
                              {"1 2\r3 4\r", "1 2\n3 4\n"},
                              {"a\r\r\nb\n\r", "a\n\nb\n\n"},
                              {"\r\n\r\n", "\n\n"},
                              {"\n\r\r\n\n", "\n\n\n\n"},
                              {"1 2", "1 2\n"},
                              {"x\r\ny", "x\ny\n"},
                              {"", ""},
                          });
}

// Windows' end-of-file byte, as `copy a+b` leaves it: dropped at the very
// end (a line end after it too), text anywhere else.
TEST(SourceFiltersTest, FinalControlZDropped) {
  check_filter(drop_final_control_z, {
                                         {"3 4 6 2\r\n\x1a", "3 4 6 2\r\n"},
                                         {"3 4 6 2\x1a", "3 4 6 2"},
                                         {"3 4\x1a\r\n", "3 4"},
                                         {"3 4\x1a\n", "3 4"},
                                         {"\x1a", ""},
                                         {"\x1a\x1a", "\x1a"},
                                         {"a\x1a\nb\n", "a\x1a\nb\n"},
                                         {"a\x1a\r\nb", "a\x1a\r\nb"},
                                         {"a\x1a"
                                          "b",
                                          "a\x1a"
                                          "b"},
                                         {"\x1a\r\n\r\n", "\x1a\r\n\r\n"},
                                         {"", ""},
                                     });
}

// UTF-16 in both byte orders: a BMP character, a pair of surrogates, an
// unpaired surrogate (its generalised UTF-8 bytes) and an odd last byte.
TEST(SourceFiltersTest, Utf16Decoded) {
  check_filter(
      decode_utf16,
      {
          {std::string("\xff\xfe"
                       "1\0 \0-\0"
                       "3\0\n\0",
                       12),
           "1 -3\n"},
          {std::string("\xfe\xff\0"
                       "1\0 \0-\0"
                       "3\0\n",
                       12),
           "1 -3\n"},
          {std::string("\xff\xfe\x12\x22"
                       "5\0",
                       6),
           "\xe2\x88\x92"
           "5"},
          {std::string("\xff\xfe\x35\xd8\xf7\xdf", 6), "\xf0\x9d\x9f\xb7"},
          {std::string("\xfe\xff\xd8\x35\xdf\xf7", 6), "\xf0\x9d\x9f\xb7"},
          {std::string("\xff\xfe\x00\xd8"
                       "7\0",
                       6),
           "\xed\xa0\x80"
           "7"},
          {std::string("\xff\xfe\x00\xdc", 4), "\xed\xb0\x80"},
          {std::string("\xff\xfe\x00\xd8", 4), "\xed\xa0\x80"},
          {std::string("\xff\xfe"
                       "8\0"
                       "9",
                       5),
           "8\xef\xbf\xbd"},
          {"\xff\xfe", ""},
          {"\xff", "\xff"},
          {"\xfe", "\xfe"},
          {"\xff"
           "1 2",
           "\xff"
           "1 2"},
          {"1 \xff\xfe", "1 \xff\xfe"},
      });
}

// A failure is handed on after every byte that came before it, and after
// the line feed that ends their line.
TEST(SourceFiltersTest, FailureAfterBytesHeldBack) {
  for (const std::string start : {"\xef", "\xef\xbb", "\xff", "1 2\r"}) {
    int reads = 0;
    Source source = reading([&](char* buffer, std::size_t) {
      if (reads++ > 0) {
        errno = EIO;
        return -1L;
      }
      start.copy(buffer, start.size());
      return static_cast<long>(start.size());
    });
    std::string expected = start;
    if (expected.back() == '\r') expected.back() = '\n';
    if (expected.back() != '\n') expected += '\n';
    EXPECT_EQ(drain(filtered(std::move(source)), 16),
              expected + "[error " + std::to_string(EIO) + "]")
        << start;
    EXPECT_EQ(reads, 2);
  }
}

// A filter that reads on to tell a mark offers the source only the room
// left in the caller's buffer: a first read that stops inside the mark, and
// a source that fills all the room it is offered.
TEST(SourceFiltersTest, ReadsOnOnlyIntoTheRoomGiven) {
  for (Source (*filter)(Source) : {drop_utf8_mark, decode_utf16}) {
    const bool utf16 = filter == decode_utf16;
    const std::string data = utf16 ? std::string(
                                         "\xff\xfe"
                                         "1\0"
                                         "2\0"
                                         "3\0"
                                         "4\0",
                                         10)
                                   : kMark + "123456789";
    auto at = std::make_shared<std::size_t>(0);
    Source source;
    source.read = [data, at](char* buffer, std::size_t capacity) -> long {
      const std::size_t n =
          *at == 0 ? 1 : std::min(capacity, data.size() - *at);
      std::memcpy(buffer, data.data() + *at, n);
      *at += n;
      return static_cast<long>(n);
    };
    Source filtered_source = filter(std::move(source));
    char storage[16];
    std::memset(storage, '#', sizeof storage);
    const long n = filtered_source.read(storage, 4);
    EXPECT_GT(n, 0);
    EXPECT_LE(n, 4);
    EXPECT_EQ(std::string(storage + 4, 12), std::string(12, '#'))
        << (utf16 ? "utf16" : "utf8 mark");
    EXPECT_EQ(std::string(storage, static_cast<std::size_t>(n)),
              std::string("1234").substr(0, static_cast<std::size_t>(n)));
  }
}

// Typed text is never taken for UTF-16.
TEST(SourceFiltersTest, TerminalIsNotDecoded) {
  Source typed =
      memory_source(std::string("\xff\xfe"
                                "1\0",
                                4));
  typed.terminal = true;
  EXPECT_EQ(drain(filtered(std::move(typed)), 16), std::string("\xff\xfe"
                                                               "1\0\n",
                                                               5));
}

// A NUL byte in a source's first read makes it a binary file: that read
// fails, and the source is let go. A NUL in a later read is text, and so is
// the NUL that UTF-16 puts in every ASCII character.
TEST(SourceFiltersTest, BinaryFilesRefused) {
  const std::string nul_last("1 2\0", 4);
  const std::string binary = "[error " + std::to_string(kBinaryFile) + "]";
  EXPECT_EQ(drain(refuse_binary(memory_source(nul_last)), 16), binary);
  EXPECT_EQ(drain(refuse_binary(memory_source(std::string(1, '\0'), 1)), 16),
            binary);
  EXPECT_EQ(drain(refuse_binary(memory_source(nul_last, 2)), 16), nul_last);
  EXPECT_EQ(drain(refuse_binary(memory_source("3 4\n")), 16), "3 4\n");
  EXPECT_EQ(drain(filtered(memory_source(std::string("\xff\xfe"
                                                     "1\0 \0"
                                                     "2\0",
                                                     8))),
                  16),
            "1 2\n");

  auto held = std::make_shared<int>(0);  // what an open file would hold
  Source source = memory_source(nul_last);
  source.read = [held, read = std::move(source.read)](char* b, std::size_t n) {
    return read(b, n);
  };
  source.ready = [held] { return true; };
  Source refused = refuse_binary(std::move(source));
  char buffer[16];
  EXPECT_EQ(refused.read(buffer, sizeof buffer), -1);
  EXPECT_EQ(held.use_count(), 1);  // let go: a file is closed at once
  EXPECT_EQ(refused.read(buffer, sizeof buffer), 0);
  EXPECT_TRUE(refused.ready());
}

// Bytes held by a filter make the source ready; after a carriage return the
// next read may wait for the line feed behind it.
TEST(SourceFiltersTest, Ready) {
  bool upstream_ready = true;
  Source source = memory_source("1\r", 1 << 20);
  source.ready = [&] { return upstream_ready; };
  Source lines = end_lines(std::move(source));
  EXPECT_TRUE(lines.ready());
  char buffer[8];
  EXPECT_EQ(lines.read(buffer, sizeof buffer), 2);
  EXPECT_FALSE(lines.ready());
}

}  // namespace
