#include "record_projection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Projection projection(char separator, std::size_t fields, bool at_least,
                      std::vector<std::size_t> columns) {
  Projection p;
  // A blank for words, as --input=lines has them.
  if (separator == ' ') p.kind = Projection::kWords;
  p.separator = separator;
  p.fields = fields;
  p.at_least = at_least;
  for (int k = 0; k < 4; ++k) p.columns[k] = columns[k];
  return p;
}

// Each case's lines projected, from a block that ends right after them and
// from one with room after them (whole windows or not): the four fields of
// each simple line, up to the first that is not, and for each the place of
// its line feed in the input.
TEST(RecordProjectionTest, SimpleLinesGiveTheirFourFields) {
  const std::string wide(70, 'w');  // a field that takes a window and more
  const struct {
    Projection projection;
    std::string input;
    std::string projected;
  } cases[] = {
      // The program's own seven columns.
      {projection(',', 7, false, {0, 1, 2, 3}),
       "3,4,6,2,3,2,3\n-1,0,0,0,1,0,1\n", "3,4,6,2\n-1,0,0,0\n"},
      // Another order among other columns, some text in quotes.
      {projection(';', 6, false, {5, 4, 3, 2}),
       "7;\"Home, B\";2;6;4;3\n8;\"\";1;1;1;1\n", "3;4;6;2\n1;1;1;1\n"},
      // Numbers in quotes give their text; blanks are kept for the lane
      // to refuse.
      {projection('\t', 5, false, {0, 1, 2, 3}),
       "\"3\"\t\"4\"\t6\t2\tx\n 3\t4\t6\t2\t\n", "3\t4\t6\t2\n 3\t4\t6\t2\n"},
      // At least as many fields as the highest position.
      {projection(',', 6, true, {1, 2, 4, 5}), "7,3,4,x,6,2\n8,1,1,y,1,1,z,z\n",
       "3,4,6,2\n1,1,1,1\n"},
      // Words between runs of blanks; the projection's are one blank.
      {projection(' ', 6, true, {1, 2, 4, 5}),
       " 7\t3  4 a,b 6 2\n8 1 1 y 1 1 z\n", "3 4 6 2\n1 1 1 1\n"},
      {projection(' ', 6, true, {1, 2, 4, 5}), "1 2 3 4 5\n", ""},
      {projection(' ', 6, true, {1, 2, 4, 5}), " \t\n", ""},
      // A long line, over windows.
      {projection(',', 5, false, {1, 2, 3, 4}),
       wide + ",3,4,6,2\n" + wide + wide + ",1,2,3,4\n", "3,4,6,2\n1,2,3,4\n"},
      // The first line that is not simple ends the projection: a quote in
      // a field not quoted, a separator or a quote in quotes, text after a
      // closing quote, another count of fields, a line not ended.
      {projection(',', 5, false, {0, 1, 2, 3}),
       "1,1,1,1,x\n1,1,1,1,a\"b\n1,1,1,1,x\n", "1,1,1,1\n"},
      {projection(',', 5, false, {0, 1, 2, 3}), "1,1,1,1,\"a,b\"\n", ""},
      {projection(',', 5, false, {0, 1, 2, 3}), "1,1,1,1,\"a\"\"b\"\n", ""},
      {projection(',', 5, false, {0, 1, 2, 3}), "1,1,1,1,\"a\"x\n", ""},
      {projection(',', 5, false, {0, 1, 2, 3}), "1,1,1,1\n", ""},
      {projection(',', 5, false, {0, 1, 2, 3}), "1,1,1,1,1,1\n", ""},
      {projection(',', 5, false, {0, 1, 2, 3}), "1,1,1,1,x", ""},
  };
  for (const auto& c : cases) {
    for (const std::size_t room : {0, 7, 200}) {
      const std::string block = c.input + std::string(room, '#');
      const char* const end = block.data() + c.input.size() + room;
      ProjectedLines lines;
      lines.project(c.projection, block.data(), end, 100);
      EXPECT_EQ(std::string(lines.begin(), lines.end()), c.projected)
          << c.input << " with " << room << " bytes after";
      // Each projected line's line feed leads to the input's.
      std::size_t input_line_end = 0;
      for (const char* p = lines.begin(); p != lines.end(); ++p) {
        if (*p != '\n') continue;
        input_line_end = c.input.find('\n', input_line_end);
        EXPECT_EQ(lines.input_at(p), block.data() + input_line_end) << c.input;
        ++input_line_end;
      }
      // The padding is line feeds.
      EXPECT_EQ(std::string(lines.end(), lines.padded_end()),
                std::string(ProjectedLines::kPadding, '\n'));
    }
  }
}

// At most `most` lines; from the line feed that ended a line taken before.
TEST(RecordProjectionTest, FromWhereTheLaneStopped) {
  const std::string input = "1,1,1,1,1\n2,2,2,2,2\n3,3,3,3,3\n";
  ProjectedLines lines;
  lines.project(projection(',', 5, false, {0, 1, 2, 3}), input.data(),
                input.data() + input.size(), 2);
  EXPECT_EQ(std::string(lines.begin(), lines.end()), "1,1,1,1\n2,2,2,2\n");
  lines.project(projection(',', 5, false, {0, 1, 2, 3}), input.data() + 19,
                input.data() + input.size(), 2);
  EXPECT_EQ(std::string(lines.begin(), lines.end()), "3,3,3,3\n");
}

}  // namespace
