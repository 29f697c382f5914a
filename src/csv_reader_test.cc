#include "csv_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "reader_tests.h"

namespace {

std::unique_ptr<RecordReader> make() { return std::make_unique<CsvReader>(); }

TEST(CsvReaderTest, Records) {
  const std::string unclosed =
      ": a quoted field is not closed before the end of the input; the "
      "record is skipped";
  check_records(
      make,
      {
          // Excel's "sep=" line names the separator; a spreadsheet's empty
          // row, all separators, gives no record, before a header too.
          {{"sep=|\r\n||||\nx1|y1|x2|y2\n3|4|6|2\n||||\n0|0|3|5\n"},
           {"3,4,6,2", "0,0,3,5"}},
          {{"sep=;\n3;4;6;2\n", "sep=x\n"},
           {"3,4,6,2", "b:1: 1 field, a pair has 4; the record is skipped"}},
          {{",,,,\n , ,\t,\n3,4,6,2\n"}, {"3,4,6,2"}},
          // A first record of numbers of any kind is data, not a header.
          {{"3.0,4.0,6.0,2.0\n"}, {"3,4,6,2"}},
          {{"1.5,2.5,3.5,4.5\n"}, {not_whole("a:1", "x1", "\"1.5\"")}},
          // Whole numbers however they are written (spreadsheets, pandas).
          {{"1E+01,\"3.0\",6.,2\n1.5,4,6,2\n1e10,4,6,2\n"},
           {"10,3,6,2", not_whole("a:2", "x1", "\"1.5\""),
            "a:3: x1: \"1e10\" is outside -2147483648 to 2147483647; the "
            "record is skipped"}},
          {{"3,4,6,2\n"}, {"3,4,6,2"}},
          {{" 3 , 4,6 ,2\r\n"}, {"3,4,6,2"}},
          // RFC 4180's quotes: "" is a quote, and separators and line ends
          // inside are text, a record going on over lines.
          {{"\"3\",\"4\",6,\"2\"\n"}, {"3,4,6,2"}},
          {{"\"3\"\"\",4,6,2\n"}, {not_whole("a:1", "x1", "\"3\\\"\"")}},
          {{"\"3\n\",4,6,2\n1,1,1,1\n"},
           {not_whole("a:1", "x1", "\"3\\x0a\""), "1,1,1,1"}},
          {{"x1,y1,x2,y2,note\n3,4,6,2,\"a, b\"\n"}, {"3,4,6,2"}},
          // Text after a closing quote stays with its field.
          {{"\"3\"x,4,6,2\n"}, {not_whole("a:1", "x1", "\"3x\"")}},
          {{"\"3\" x,4,6,2\n"}, {not_whole("a:1", "x1", "\"3x\"")}},
          // A quote still open at the end of its source costs its first
          // line alone: the lines after it are read as ever.
          {{"\"3,4,6,2\n5,6,7,8\n", "1,1,1,1\n"},
           {"a:1" + unclosed, "5,6,7,8", "1,1,1,1"}},
          {{"x1,y1,x2,y2\n\"A,3,4,6,2\n3,4,6,2\n0,0,3,5\n"},
           {"a:2" + unclosed, "3,4,6,2", "0,0,3,5"}},
          {{"\"3\n4\n"},
           {"a:1" + unclosed,
            "a:2: 1 field, a pair has 4; the record is skipped"}},
          // A header names the pair's columns, as in tsv.
          {{"ID,Y2,X2,Y1,X1\n7,2,6,4,3\n"}, {"3,4,6,2"}},
          {{"x1,y1,x2,y2\n3,4,6\n"},
           {"a:2: 3 fields, the header has 4; the record is skipped"}},
          {{"3,4,6,2,1\n"},
           {"a:1: 5 fields, a pair has 4; the record is skipped"}},
          // Semicolons separate when the first record has them and no
          // comma; each source decides for itself.
          {{"x1;y1;x2;y2\n3;4;6;2\n", "3,4,6,2\n"}, {"3,4,6,2", "3,4,6,2"}},
          {{"3;4;6;2\n"}, {"3,4,6,2"}},
          {{"y2,x2,y1,x1\n2,6,4,3\n", "3,4,6,2\n"}, {"3,4,6,2", "3,4,6,2"}},
      });
}

// Quoted lines that go on past the bound make the first line one
// rejected record; the lines it took are read again.
TEST(CsvReaderTest, RecordBound) {
  const std::string line(RecordLines::kMaxRecord / 2 + 1, '1');
  CsvReader reader;
  EXPECT_EQ(read_records(reader, {"\"" + line + "\n" + line + "\n" + line +
                                  "\",4,6,2\n3,4,6,2\n"}),
            (std::vector<std::string>{
                "a:1: a quoted field is not closed within 1048576 bytes; the "
                "record is skipped",
                "a:2: 1 field, a pair has 4; the record is skipped",
                "a:3: x1: \"" + std::string(32, '1') +
                    "\"... is not a whole number from -2147483648 to "
                    "2147483647; the record is skipped",
                "3,4,6,2"}));
}

TEST(CsvReaderTest, LaneLayout) {
  const struct {
    std::string text;
    bool lane;
    char separator;
  } cases[] = {
      {"3,4,6,2\n1,1,1,1\n", true, ','},
      {"x1;y1;x2;y2\n1;1;1;1\n", true, ';'},
      {"y1,x1,x2,y2\n1,1,1,1\n", false, 0},
  };
  for (const auto& c : cases) {
    std::vector<Source> sources;
    sources.push_back(filtered(memory_source(c.text)));
    Input in(std::move(sources));
    CsvReader reader;
    EXPECT_FALSE(reader.lane_layout(in));
    reader.read(in);
    const auto layout = reader.lane_layout(in);
    EXPECT_EQ(layout.has_value(), c.lane) << c.text;
    if (layout) {
      EXPECT_EQ(layout->separator, c.separator) << c.text;
    }
  }
}

}  // namespace
