#include "tsv_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "reader_tests.h"

namespace {

std::unique_ptr<RecordReader> make() { return std::make_unique<TsvReader>(); }

TEST(TsvReaderTest, Records) {
  check_records(
      make,
      {
          // Whole numbers however they are written (pandas, sqlite3 REAL).
          {{"x1\ty1\tx2\ty2\n3.0\t4.0\t\t2\n3.0\t4.0\t6.0\t2.0\n"},
           {not_whole("a:2", "x2", "\"\""), "3,4,6,2"}},
          {{"3\t4\t6\t2\n"}, {"3,4,6,2"}},
          // Blanks around a field are ignored; empty lines give no record.
          {{" 3 \t4\t6\t2\n\n \n"}, {"3,4,6,2"}},
          // A header names the pair's columns, in any order and case, among
          // others; errors name the field as the header does.
          {{"x1\ty1\tx2\ty2\n3\t4\t6\t2\n"}, {"3,4,6,2"}},
          {{"Y2\tX2\tid\tY1\tX1\n2\t6\t7\t4\t3\n2\tx\t7\t4\t3\n"},
           {"3,4,6,2", not_whole("a:3", "X2", "\"x\"")}},
          // A header that names other columns: its first four.
          {{"a\tb\tc\td\te\n1\t2\t3\t4\t5\n"}, {"1,2,3,4"}},
          // Every record has as many fields as the header; without one,
          // four.
          {{"x1\ty1\tx2\ty2\n3\t4\t6\n"},
           {"a:2: 3 fields, the header has 4; the record is skipped"}},
          {{"3\t4\t6\t2\t1\n"},
           {"a:1: 5 fields, a pair has 4; the record is skipped"}},
          {{"3\t4\tx\t2\n"}, {not_whole("a:1", "x2", "\"x\"")}},
          // A spreadsheet's empty row gives no record.
          {{"\t\t\t\n3\t4\t6\t2\n\t \t\t\n"}, {"3,4,6,2"}},
          // A first record with a coordinate in it is no header.
          {{"x1\t4\t6\t2\n"}, {not_whole("a:1", "x1", "\"x1\"")}},
          // Each source has its own header, or none.
          {{"y2\tx2\ty1\tx1\n2\t6\t4\t3\n", "3\t4\t6\t2\n"},
           {"3,4,6,2", "3,4,6,2"}},
          {{"3\t4\t6\t2\n", "y2\tx2\ty1\tx1\n2\t6\t4\t3\n"},
           {"3,4,6,2", "3,4,6,2"}},
      });
}

// The lane may read a source's records once its first record is read and
// they are x1 y1 x2 y2 in order: with no header, or one of exactly those.
TEST(TsvReaderTest, LaneLayout) {
  const struct {
    std::string text;
    bool lane;
  } cases[] = {
      {"3\t4\t6\t2\n1\t1\t1\t1\n", true},
      {"x1\ty1\tx2\ty2\n1\t1\t1\t1\n", true},
      {"y1\tx1\tx2\ty2\n1\t1\t1\t1\n", false},
      {"x1\ty1\tx2\ty2\tid\n1\t1\t1\t1\t1\n", false},
  };
  for (const auto& c : cases) {
    std::vector<Source> sources;
    sources.push_back(filtered(memory_source(c.text)));
    Input in(std::move(sources));
    TsvReader reader;
    EXPECT_FALSE(reader.lane_layout(in));
    reader.read(in);
    const auto layout = reader.lane_layout(in);
    EXPECT_EQ(layout.has_value(), c.lane) << c.text;
    if (layout) {
      EXPECT_EQ(layout->kind, fast_lane::Layout::kFields);
      EXPECT_EQ(layout->separator, '\t');
    }
  }
}

}  // namespace
