/*
 * Text is passed through an Input over a memory source, read_coordinate is called repeatedly, and
 * the values, rejected texts, joined flags and line numbers are compared with what was typed.
 * After a rejection the tests call skip_line, so reading resumes at the line's end. Small pieces
 * and buffers make words straddle refills, which must not change the results.
 */
#include "coordinate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Reads coordinates until the end and describes each outcome: the value, or
// "bad:TEXT" / "range:TEXT" for rejections (TEXT ending in ... when cut).
// After a rejection the rest of the line is skipped, as the dialogue does.
std::vector<std::string> read_all(const std::string& input, std::size_t piece,
                                  std::size_t capacity) {
  Input in(memory_source(input, piece), capacity);
  std::vector<std::string> seen;
  for (;;) {
    const CoordinateRead read = read_coordinate(in);
    // The text stops at kQuoteLimit, 32 bytes: a run of 100 z's is described as 32 of them and
    // "...".
    const std::string text = std::string(read.text()) + (read.cut ? "..." : "");
    switch (read.status) {
      case CoordinateRead::kEnd:
        return seen;
      case CoordinateRead::kValue:
        seen.push_back(std::to_string(read.value));
        break;
      case CoordinateRead::kNotNumber:
        seen.push_back("bad:" + text);
        // This drops the rest of the line but leaves its line feed, so "abc 1 2\n3" gives
        // "bad:abc" and then 3.
        skip_line(in);
        break;
      case CoordinateRead::kOutOfRange:
        seen.push_back("range:" + text);
        skip_line(in);
        break;
    }
  }
}

using Seen = std::vector<std::string>;

TEST(CoordinateTest, Reads) {
  const struct {
    // The row with a null byte passes its length, 8, since a string built from the bare literal
    // would end at that byte.
    std::string input;
    Seen seen;
  } cases[] = {
      {"3 4\n6 2\n", {"3", "4", "6", "2"}},
      {" \t\n\v\f\r-2\r\n\n+7 007", {"-2", "7", "7"}},
      {"5-3+2", {"5", "-3", "2"}},
      {"-0 +0 0000", {"0", "0", "0"}},
      {"2147483647 -2147483648", {"2147483647", "-2147483648"}},
      {"12345678 -123456789 +1234567890 1",
       {"12345678", "-123456789", "1234567890", "1"}},
      {"4294967296\n", {"range:4294967296"}},
      {"1234567890123456 1\n", {"range:1234567890123456"}},
      {"12345678901234567 1\n", {"range:12345678901234567"}},
      {std::string(1000, '0') + "42", {"42"}},
      {"2147483648 9\n1", {"range:2147483648", "1"}},
      {"-2147483649\n1", {"range:-2147483649", "1"}},
      {"-0002147483649\n1", {"range:-0002147483649", "1"}},
      {"99999999999999999999999999999999999999",
       {"range:99999999999999999999999999999999..."}},
      {"abc 1 2\n3", {"bad:abc", "3"}},
      {"12abc\n3", {"bad:12abc", "3"}},
      {"- 5\n+\n-x\n1", {"bad:-", "bad:+", "bad:-x", "1"}},
      {"3.5\n", {"bad:3.5"}},
      {"1 2 3 4.5\n", {"1", "2", "3", "bad:4.5"}},
      {"4e2 4%\n4\x80\n4", {"bad:4e2", "bad:4\x80", "4"}},
      {"1-2+3-x\n", {"1", "-2", "3", "bad:-x"}},
      {"0x1f\n", {"bad:0x1f"}},
      {"1,000\n", {"bad:1,000"}},
      {std::string("\0\x1b[2J 4\n", 8), {std::string("bad:\0\x1b[2J", 9)}},
      {std::string(100, 'z'), {"bad:" + std::string(32, 'z') + "..."}},
      {"", {}},
      {" \n\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    // Each input is read six ways with one expected result. A piece of 1 << 20 delivers it whole,
    // while a buffer of 7 cannot hold "-123456789", so that word spans refills.
    for (const std::size_t piece : {1, 3, 1 << 20}) {
      for (const std::size_t capacity : {7, 1 << 16}) {
        EXPECT_EQ(read_all(c.input, piece, capacity), c.seen)
            << "input \"" << c.input << "\" in pieces of " << piece
            << " through a buffer of " << capacity;
      }
    }
  }
}

// The text as typed and whether white space came before it: what the
// dialogue needs to quote a rejected word whole.
TEST(CoordinateTest, KeepsTextAsTypedAndWhetherItIsJoined) {
  for (const std::size_t piece : {1, 1 << 20}) {
    Input in(memory_source("+007 12-x\n-3", piece), 5);
    const std::string seen[] = {"+007", "12", "-x", "-3"};
    // "+007" counts as joined because no white space was skipped, even at the very start. The sign
    // in "12-x" ends 12 and stays in the input, so "-x" is joined; the line feed left by skip_line
    // separates "-3".
    const bool joined[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) {
      const CoordinateRead read = read_coordinate(in);
      EXPECT_EQ(read.text(), seen[i]) << "piece " << piece;
      EXPECT_EQ(read.joined, joined[i]) << seen[i];
      if (read.status == CoordinateRead::kNotNumber) skip_line(in);
    }
  }
}

TEST(CoordinateTest, RejectedTextKnowsItsLine) {
  for (const std::size_t capacity : {3, 1 << 16}) {
    Input in(memory_source("1\n\n2 x\n\n\n  yy 3\n"), capacity);
    std::vector<long> lines;
    for (;;) {
      const CoordinateRead read = read_coordinate(in);
      if (read.status == CoordinateRead::kEnd) break;
      if (read.status == CoordinateRead::kNotNumber) {
        lines.push_back(read.where.line);
        skip_line(in);
      }
    }
    EXPECT_EQ(lines, (std::vector<long>{3, 6})) << "capacity " << capacity;
  }
}

}  // namespace
