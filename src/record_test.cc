/*
 * Checks the exact text of a pair's record as tab-separated values, comma-separated values and
 * JSON, then the names that choose a format and the header line, so a changed separator, column
 * order or line end fails.
 */
#include "record.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string record(Format format, int32_t x1, int32_t y1, int32_t x2,
                   int32_t y2) {
  char text[kMaxPairText];
  const int32_t point[4] = {x1, y1, x2, y2};
  // The result of write_pair() marks where the text ends, so no closing NUL is needed.
  return std::string(text, write_pair(text, format, point));
}

TEST(RecordTest, EveryValueIsAPlainWholeNumber) {
  EXPECT_EQ(record(Format::kTsv, 3, 4, 6, 2), "3\t4\t6\t2\t3\t2\t3\n");
  // path_x is x2 - x1 = 3 but path_y is y1 - y2 = 0 - 5 = -5; the distance is the larger
  // magnitude, 5.
  EXPECT_EQ(record(Format::kCsv, 0, 0, 3, 5), "0,0,3,5,3,-5,5\n");
  EXPECT_EQ(record(Format::kJson, 3, 4, 6, 2),
            "{\"x1\":3,\"y1\":4,\"x2\":6,\"y2\":2,\"path_x\":3,\"path_y\":2,"
            "\"distance\":3}\n");
  // The longest record: differences beyond 32 bits, exact.
  EXPECT_EQ(
      record(Format::kJson, -2147483648, 2147483647, 2147483647, -2147483648),
      "{\"x1\":-2147483648,\"y1\":2147483647,\"x2\":2147483647,"
      "\"y2\":-2147483648,\"path_x\":4294967295,\"path_y\":4294967295,"
      "\"distance\":4294967295}\n");
  EXPECT_EQ(record(Format::kCsv, 2147483647, 0, -2147483648, 1000000),
            "2147483647,0,-2147483648,1000000,-4294967295,-1000000,"
            "4294967295\n");
}

TEST(RecordTest, NamesAndHeaders) {
  EXPECT_EQ(format_named("tsv"), Format::kTsv);
  EXPECT_EQ(format_named("dialogue"), Format::kDialogue);
  EXPECT_EQ(format_named("TSV"), std::nullopt);
  EXPECT_EQ(format_named(""), std::nullopt);
  EXPECT_EQ(record_header({Format::kTsv, true}),
            "x1\ty1\tx2\ty2\tpath_x\tpath_y\tdistance\n");
  EXPECT_EQ(record_header({Format::kCsv, true}),
            "x1,y1,x2,y2,path_x,path_y,distance\n");
  EXPECT_EQ(record_header({Format::kCsv, false}), "");
  // Even with the flag true JSON gets no header, as each object names its own members.
  EXPECT_EQ(record_header({Format::kJson, true}), "");
}

}  // namespace
