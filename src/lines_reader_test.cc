#include "lines_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "reader_tests.h"

namespace {

std::unique_ptr<RecordReader> make() { return std::make_unique<LinesReader>(); }

TEST(LinesReaderTest, Records) {
  const std::string range =
      " is outside -2147483648 to 2147483647; the record is skipped";
  check_records(
      make,
      {
          // Whole numbers however they are written.
          {{"3.0 1E+01 30e-1 -0.0\n3. +4.00 6 2\n"}, {"3,10,3,0", "3,4,6,2"}},
          {{"3 4 6 2\n"}, {"3,4,6,2"}},
          // Blanks and tabs around and between; empty and blank lines give
          // no record; signs and leading zeros as in the dialogue.
          {{" \t3\t4  6 2 \n\n \t \n-1 +2 007 -0\n"}, {"3,4,6,2", "-1,2,7,0"}},
          // Line ends of every kind, and a last line without one.
          {{"3 4 6 2\r\n1 1 1 1\r0 0 0 0"}, {"3,4,6,2", "1,1,1,1", "0,0,0,0"}},
          {{"3 4 6\n3 4 6 2 1\n"},
           {"a:1: 3 fields, a pair has 4; the record is skipped",
            "a:2: 5 fields, a pair has 4; the record is skipped"}},
          {{"3 4 x 2\n3 4 6 4.5\n"},
           {not_whole("a:1", "x2", "\"x\""),
            not_whole("a:2", "y2", "\"4.5\"")}},
          {{"3 4 6 99999999999\n-2147483649 0 0 0\n"},
           {"a:1: y2: \"99999999999\"" + range,
            "a:2: x1: \"-2147483649\"" + range}},
          // No header in lines: a line of names is a bad record.
          {{"x1 y1 x2 y2\n3 4 6 2\n"},
           {not_whole("a:1", "x1", "\"x1\""), "3,4,6,2"}},
          // Each source's lines are its own.
          {{"\n3 4 6 2", "\nx\n"},
           {"3,4,6,2", "b:2: 1 field, a pair has 4; the record is skipped"}},
      });
}

// A line longer than the bound is one rejected record, read to its end
// and kept no further; the next line is read as ever.
TEST(LinesReaderTest, RecordBound) {
  const std::string longest(RecordLines::kMaxRecord, '1');
  LinesReader reader;
  EXPECT_EQ(read_records(reader, {longest + "1\n3 4 6 2\n"}),
            (std::vector<std::string>{
                "a:1: a record is at most 1048576 bytes long; the record is "
                "skipped",
                "3,4,6,2"}));
  LinesReader exact;
  EXPECT_EQ(read_records(exact, {longest + "\n"}),
            (std::vector<std::string>{
                "a:1: 1 field, a pair has 4; the record is skipped"}));
}

// The lane may read the lines of a source once its first record is read.
TEST(LinesReaderTest, LaneLayout) {
  std::vector<Source> sources;
  sources.push_back(filtered(memory_source("3 4 6 2\n1 1 1 1\n")));
  Input in(std::move(sources));
  LinesReader reader;
  EXPECT_FALSE(reader.lane_layout(in));
  reader.read(in);
  const auto layout = reader.lane_layout(in);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->kind, fast_lane::Layout::kLines);
}

}  // namespace
