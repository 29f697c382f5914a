#include "delimited_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "input_formats.h"
#include "reader_tests.h"

namespace {

// A reader of `format`, with the options given.
auto maker(InputFormat format, RecordOptions options = {}) {
  return [=] { return make_record_reader(format, options); };
}
const auto make = maker(InputFormat::kCsv);
const auto make_tsv = maker(InputFormat::kTsv);

RecordOptions columns(ColumnChoice::Kind kind, std::vector<std::string> items) {
  RecordOptions options;
  options.columns.kind = kind;
  for (int k = 0; k < 4; ++k) {
    options.columns.names[k] = items[k];
    if (kind == ColumnChoice::kPositions) {
      options.columns.positions[k] = std::stoul(items[k]) - 1;
    }
  }
  return options;
}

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
          // Blanks inside quotes are text; only blanks and tabs are blanks.
          {{"\" 3 \",4,6,2\n"}, {not_whole("a:1", "x1", "\" 3 \"")}},
          {{"3\v,4,6,2\n\f3,4,6,2\n"},
           {not_whole("a:1", "x1", "\"3\\x0b\""),
            not_whole("a:2", "x1", "\"\\x0c3\"")}},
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
          // A header names the pair's columns, in any order and case, among
          // others, even when one of those looks like a number.
          {{"ID,Y2,X2,Y1,X1\n7,2,6,4,3\n"}, {"3,4,6,2"}},
          {{"2024,x1,y1,x2,y2\n7,3,4,6,2\n"}, {"3,4,6,2"}},
          // A header that names other columns gives its first four when it
          // has four; with any other count the file is refused, and the
          // next source read as ever.
          {{"a,b,c,d\n1,2,3,4\n"}, {"1,2,3,4"}},
          {{"id,a,b,c,d\n7,1,2,3,4\n", "3,4,6,2\n"},
           {"a:1: the header names no x1, y1, x2 and y2 and has 5 columns, "
            "not 4 (\"id\", \"a\", \"b\", \"c\", \"d\"): say which are the "
            "pair with --columns=A,B,C,D; none of its records is read",
            "3,4,6,2"}},
          {{"x1,y1,x2,y2\n3,4,6\n"},
           {"a:2: 3 fields, the header has 4; the record is skipped"}},
          {{"3,4,6,2,1\n"},
           {"a:1: 5 fields, a pair has 4; the record is skipped"}},
          // The separator is the one of , ; tab | that the first record has
          // most of outside quotes (comma on a tie or none); each source
          // decides for itself.
          {{"x1;y1;x2;y2\n3;4;6;2\n", "3,4,6,2\n"}, {"3,4,6,2", "3,4,6,2"}},
          {{"3;4;6;2\n"}, {"3,4,6,2"}},
          {{"\"Name, full\";x1;y1;x2;y2\n\"A, B\";3;4;6;2\n"}, {"3,4,6,2"}},
          {{"x1|y1|x2|y2\n3|4|6|2\n", "x1\ty1\tx2\ty2\n3\t4\t6\t2\n"},
           {"3,4,6,2", "3,4,6,2"}},
          {{"a;b,c|d\n"},
           {"a:1: 2 fields, a pair has 4; the record is skipped"}},
          {{"y2,x2,y1,x1\n2,6,4,3\n", "3,4,6,2\n"}, {"3,4,6,2", "3,4,6,2"}},
      });
}

// Quoted lines that go on past the bound make the first line one
// rejected record; the lines it took are read again.
TEST(CsvReaderTest, RecordBound) {
  const std::string line(RecordLines::kMaxRecord / 2 + 1, '1');
  auto reader = make();
  EXPECT_EQ(read_records(*reader, {"\"" + line + "\n" + line + "\n" + line +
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

TEST(TsvReaderTest, Records) {
  check_records(
      make_tsv,
      {
          // Whole numbers however they are written (pandas, sqlite3 REAL).
          {{"x1\ty1\tx2\ty2\n3.0\t4.0\t\t2\n3.0\t4.0\t6.0\t2.0\n"},
           {not_whole("a:2", "x2", "\"\""), "3,4,6,2"}},
          {{"3\t4\t6\t2\n"}, {"3,4,6,2"}},
          // Blanks around a field are ignored; empty lines give no record.
          {{" 3 \t4\t6\t2\n\n \n"}, {"3,4,6,2"}},
          // Quoted fields as spreadsheets write them: tabs, quotes and line
          // ends inside; a quote inside an unquoted field is text.
          {{"\"id\"\t\"x1\"\t\"y1\"\t\"x2\"\t\"y2\"\n\"a\tb\nc\"\t3\t4\t6\t2\n"
            "\"q\"\"\"\t\"3\"\t4\t6\t2\nx\"y\t3\t4\t6\t2\n"},
           {"3,4,6,2", "3,4,6,2", "3,4,6,2"}},
          {{"3\"\t4\t6\t2\n"}, {not_whole("a:1", "x1", "\"3\\\"\"")}},
          // A header names the pair's columns, in any order and case, among
          // others; errors name the field as the header does.
          {{"Y2\tX2\tid\tY1\tX1\n2\t6\t7\t4\t3\n2\tx\t7\t4\t3\n"},
           {"3,4,6,2", not_whole("a:3", "X2", "\"x\"")}},
          // A header that names other columns: its first four, when it has
          // four.
          {{"a\tb\tc\td\n1\t2\t3\t4\n"}, {"1,2,3,4"}},
          // Every record has as many fields as the header; without one,
          // four.
          {{"x1\ty1\tx2\ty2\n3\t4\t6\n"},
           {"a:2: 3 fields, the header has 4; the record is skipped"}},
          {{"3\t4\t6\t2\t1\n"},
           {"a:1: 5 fields, a pair has 4; the record is skipped"}},
          // A spreadsheet's empty row gives no record.
          {{"\t\t\t\n3\t4\t6\t2\n\t \t\t\n"}, {"3,4,6,2"}},
          // A first record with a coordinate in it is no header.
          {{"x1\t4\t6\t2\n"}, {not_whole("a:1", "x1", "\"x1\"")}},
          // Each source has its own header, or none.
          {{"y2\tx2\ty1\tx1\n2\t6\t4\t3\n", "3\t4\t6\t2\n"},
           {"3,4,6,2", "3,4,6,2"}},
      });
}

// The lane may read a source's records once its first record is read and
// their first four fields are x1 y1 x2 y2 in order: with no header, one of
// exactly those (kFields), or one with more columns after them, or
// --columns' positions 1 to 4 among at least as many (kLeadingFields, the
// others counted).
TEST(DelimitedReaderTest, LaneLayout) {
  using fast_lane::Layout;
  const auto first_four =
      columns(ColumnChoice::kPositions, {"1", "2", "3", "4"});
  const auto sixth = columns(ColumnChoice::kPositions, {"1", "2", "3", "6"});
  const struct {
    InputFormat format;
    RecordOptions options;
    std::string text;
    bool lane;
    Layout::Kind kind;
    char separator;
    unsigned extra;
    bool at_least;
  } cases[] = {
      {InputFormat::kCsv,
       {},
       "3,4,6,2\n1,1,1,1\n",
       true,
       Layout::kFields,
       ',',
       0,
       false},
      {InputFormat::kCsv,
       {},
       "x1;y1;x2;y2\n1;1;1;1\n",
       true,
       Layout::kFields,
       ';',
       0,
       false},
      {InputFormat::kCsv,
       {},
       "y1,x1,x2,y2\n1,1,1,1\n",
       false,
       Layout::kFields,
       0,
       0,
       false},
      {InputFormat::kCsv,
       {},
       "x1|y1|x2|y2\n1|1|1|1\n",
       true,
       Layout::kFields,
       '|',
       0,
       false},
      {InputFormat::kCsv, first_four, "1,1,1,1,x\n1,1,1,1\n", true,
       Layout::kLeadingFields, ',', 1, true},
      {InputFormat::kCsv, sixth, "1,1,1,0,0,1\n1,1,1,0,0,1\n", false,
       Layout::kFields, 0, 0, false},
      {InputFormat::kTsv,
       {},
       "3\t4\t6\t2\n1\t1\t1\t1\n",
       true,
       Layout::kFields,
       '\t',
       0,
       false},
      {InputFormat::kTsv,
       {},
       "x1\ty1\tx2\ty2\n1\t1\t1\t1\n",
       true,
       Layout::kFields,
       '\t',
       0,
       false},
      {InputFormat::kTsv,
       {},
       "y1\tx1\tx2\ty2\n1\t1\t1\t1\n",
       false,
       Layout::kFields,
       0,
       0,
       false},
      {InputFormat::kTsv,
       {},
       "x1\ty1\tx2\ty2\tid\n1\t1\t1\t1\t1\n",
       true,
       Layout::kLeadingFields,
       '\t',
       1,
       false},
      {InputFormat::kTsv,
       {},
       "x1\ty1\tx2\ty2\tpath_x\tpath_y\tdistance\n1\t1\t1\t1\t0\t0\t0\n",
       true,
       Layout::kLeadingFields,
       '\t',
       3,
       false},
      {InputFormat::kTsv,
       {},
       "id\tx1\ty1\tx2\ty2\n1\t1\t1\t1\t1\n",
       false,
       Layout::kFields,
       0,
       0,
       false},
  };
  for (const auto& c : cases) {
    std::vector<Source> sources;
    sources.push_back(filtered(memory_source(c.text)));
    Input in(std::move(sources));
    auto reader = maker(c.format, c.options)();
    EXPECT_FALSE(reader->lane_layout(in));
    reader->read(in);
    const auto layout = reader->lane_layout(in);
    EXPECT_EQ(layout.has_value(), c.lane) << c.text;
    if (layout) {
      EXPECT_EQ(layout->kind, c.kind) << c.text;
      EXPECT_EQ(layout->separator, c.separator) << c.text;
      EXPECT_EQ(layout->extra, c.extra) << c.text;
      EXPECT_EQ(layout->at_least, c.at_least) << c.text;
    }
  }
}

// --columns: a header's names (any case), or positions, where no record
// is taken for a header; a header without a name is refused.
TEST(DelimitedReaderTest, ColumnsChosen) {
  const auto by_name = columns(ColumnChoice::kNames, {"A", "b", "c", "d"});
  const auto by_position =
      columns(ColumnChoice::kPositions, {"2", "3", "5", "6"});
  check_records(maker(InputFormat::kCsv, by_name),
                {
                    {{"id,d,c,b,a\n7,2,6,4,3\n"}, {"3,4,6,2"}},
                    {{"id,d,c,b,z\n7,2,6,4,3\n", "a,b,c,d\n3,4,6,2\n"},
                     {"a:1: the header has no column \"A\" (\"id\", \"d\", "
                      "\"c\", \"b\", \"z\"); none of its records is read",
                      "3,4,6,2"}},
                    {{"1,2,3,4\n"},
                     {"a:1: the header has no column \"A\" (\"1\", \"2\", "
                      "\"3\", \"4\"); none of its records is read"}},
                });
  check_records(
      maker(InputFormat::kCsv, by_position),
      {
          // sqlite3's and PostgreSQL's exports: no header, more columns.
          {{"7,3,4,x,6,2\n8,1,1,y,1,1,extra\n"}, {"3,4,6,2", "1,1,1,1"}},
          {{"id,x1,y1,n,x2,y2\n7,3,4,x,6,2\n"},
           {not_whole("a:1", "x1 (column 2)", "\"x1\""), "3,4,6,2"}},
          {{"7,3,4,x,6\n"},
           {"a:1: 5 fields, --columns wants at least 6; the record is "
            "skipped"}},
      });
  check_records(maker(InputFormat::kLines, by_position),
                {{{"7 3 4 x 6 2\n"}, {"3,4,6,2"}}});
}

// Typed at a terminal, a header that does not say where the pair is costs
// its line alone: the next line typed is read as a first record again.
TEST(DelimitedReaderTest, RefusedHeaderTypedAtATerminal) {
  auto reader = make();
  EXPECT_EQ(
      read_records(*reader, {"id,a,b,c,d\nx1,y1,x2,y2,id\n3,4,6,2,7\n"},
                   1 << 20, 1 << 16, true),
      (std::vector<std::string>{
          "the header names no x1, y1, x2 and y2 and has 5 columns, not 4 "
          "(\"id\", \"a\", \"b\", \"c\", \"d\"): say which are the pair "
          "with --columns=A,B,C,D; the line is skipped",
          "3,4,6,2"}));
}

}  // namespace
