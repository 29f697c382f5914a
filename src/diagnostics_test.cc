/*
 * Checks the exact text of the error lines by building rejections, record problems and sources by
 * hand, with no input read. A small helper makes the coordinate reads that a rejection points to;
 * the message functions then turn each value into a string that is compared whole, so a change of
 * wording, quoting or plural shows up here. All messages use the default style, in which the
 * locale is not UTF-8. The last test goes through an output buffer instead, since framing and
 * flushing matter there.
 */
#include "diagnostics.h"

#include <gtest/gtest.h>

#include <string>

#include "safe_text.h"
#include "test_support.h"

namespace {

// Starts with a space so that it follows a closing quote directly, and is a std::string so that a
// literal can be joined to it with +.
const std::string kNotWhole =
    " is not a whole number from -2147483648 to 2147483647";

// A pair's reads, as the dialogue makes them: text as typed, whether white
// space came before it, its place.
CoordinateRead coordinate(const std::string& text,
                          CoordinateRead::Status status, const Source& source,
                          int64_t line, bool joined = false) {
  CoordinateRead read;
  read.status = status;
  // The text goes in a character at a time through keep().
  for (const char c : text) read.keep(c);
  read.joined = joined;
  // Only the address of the source is kept, so the source must outlive the read.
  read.where = {&source, line};
  return read;
}

TEST(DiagnosticsTest, Rejections) {
  Source file;
  file.name = "my points.txt";
  file.file_name = true;
  Source other;
  other.name = "a.txt";
  other.file_name = true;
  Source typed;
  typed.terminal = true;
  const auto value = CoordinateRead::kValue;
  const auto bad = CoordinateRead::kNotNumber;
  // The third read is joined to the one before it, so the quote goes back over "2" and shows
  // "2-3x"; "2" is not joined itself, so "1" stays out. The fourth read is empty, as reading
  // stopped at index 2.
  const CoordinateRead pair[4] = {coordinate("1", value, other, 4),
                                  coordinate("2", value, file, 1),
                                  coordinate("-3x", bad, file, 2, true),
                                  {}};
  // In batch: the pair skipped, from where it began; the word followed back
  // to its start within the pair; the words the line loses.
  EXPECT_EQ(rejection_message({pair, 2, {&file, 1}, 0}, {}),
            "'my points.txt':2: \"2-3x\"" + kNotWhole +
                "; the pair from line 1 is skipped");
  // The pair began in another source, so its start is told with that file's name as well as its
  // line.
  EXPECT_EQ(rejection_message({pair, 2, {&other, 4}, 1}, {}),
            "'my points.txt':2: \"2-3x\"" + kNotWhole +
                "; the pair from a.txt:4 is skipped, and 1 more word on the "
                "line");
  // The pair began on the line of the rejected word, so the message leaves out where it began.
  EXPECT_EQ(rejection_message({pair, 2, {&file, 2}, 3}, {}),
            "'my points.txt':2: \"2-3x\"" + kNotWhole +
                "; the pair is skipped, and 3 more words on the line");
  // At a terminal: no place, and a point asked again quotes its own read.
  const CoordinateRead typed_pair[4] = {
      coordinate("1", value, typed, 1),
      coordinate("2", value, typed, 1),
      coordinate("9999999999", CoordinateRead::kOutOfRange, typed, 1),
      {}};
  // With no pair_start its source is null, which leaves out the clause about skipping.
  EXPECT_EQ(rejection_message({typed_pair, 2}, {}),
            "\"9999999999\" is outside -2147483648 to 2147483647");
}

// The first error of a source hints at the format a word looks like.
TEST(DiagnosticsTest, Hints) {
  // With no name and file_name false, the messages call this source "(standard input)".
  Source source;
  const struct {
    std::string word;
    std::string hint;
  } cases[] = {
      {"name,x1,y1,x2,y2", " (is it --input=csv?)"},
      {"3;4;6;2", " (is it --input=csv?)"},
      {"{\"x1\":3}", " (is it --input=json?)"},
      {"[3,4]", " (is it --input=json?)"},
      {"abc", ""},
      {"4.5", ""},
  };
  for (const auto& c : cases) {
    const CoordinateRead pair[4] = {
        coordinate(c.word, CoordinateRead::kNotNumber, source, 1)};
    // A Rejection refers to the array instead of copying it, so the pair is a named variable that
    // lives as long as `first`.
    Rejection first{pair, 0, {&source, 1}, 0};
    first.first_of_source = true;
    // The word passes through quoted() because the JSON example has double quotes inside it.
    const std::string base =
        "(standard input):1: " + quoted(c.word, false, false) + kNotWhole +
        "; the pair is skipped";
    EXPECT_EQ(rejection_message(first, {}), base + c.hint);
    // The same word without first_of_source gets no hint, even with a comma in it.
    EXPECT_EQ(rejection_message({pair, 0, {&source, 1}, 0}, {}), base);
  }
}

// Every kind of rejected record in words.
TEST(DiagnosticsTest, RecordProblems) {
  Source source;
  source.name = "p.csv";
  source.file_name = true;
  const Location where{&source, 9};
  const std::string skipped = "; the record is skipped";
  const struct {
    RecordProblem problem;
    std::string text;
  } cases[] = {
      {problem::FieldCount{1, 4, problem::FieldCount::kPair},
       "1 field, a pair has 4"},
      {problem::FieldCount{5, 7, problem::FieldCount::kHeader},
       "5 fields, the header has 7"},
      {problem::FieldCount{3, 6, problem::FieldCount::kColumns},
       "3 fields, --columns wants at least 6"},
      {problem::BadValue{"Y2", "abc", false, false, {}},
       "Y2: \"abc\"" + kNotWhole},
      {problem::BadValue{"x1", "1234", true, false, {}},
       "x1: \"1234\"..." + kNotWhole},
      {problem::BadValue{"x1", "9e9", false, true, {}},
       "x1: \"9e9\" is outside -2147483648 to 2147483647"},
      {problem::BadValue{"x1", "3", false, false, "a string"},
       "x1: \"3\" is a string, not a number"},
      {problem::BadValue{"x1", {}, false, false, "true"},
       "x1: true" + kNotWhole},
      {problem::Missing{"y2"}, "\"y2\" is missing"},
      {problem::UnclosedQuote{},
       "a quoted field is not closed before the end of the input"},
      {problem::NotObject{"an array"},
       "a record is a JSON object, not an array"},
      {problem::TooLong{1048576}, "a record is at most 1048576 bytes long"},
  };
  // These cases share the place before the text and the ending after it, so the table holds only
  // what lies between.
  for (const auto& c : cases) {
    EXPECT_EQ(record_rejected_message(rejected(c.problem, where), {}),
              "p.csv:9: " + c.text + skipped);
  }
  // Those that say where in the line, or more than one record.
  const struct {
    RecordProblem problem;
    std::string text;
  } placed[] = {
      {problem::JsonSyntax{"Invalid value", 7, 9, 9},
       "p.csv:9:7: not JSON: Invalid value; the record is skipped"},
      {problem::JsonSyntax{"Invalid value", 7, 4, 12},
       "p.csv:9:7: not JSON: Invalid value; lines 4 to 12 are skipped"},
      {problem::UnclosedArray{3},
       "p.csv:9:3: not JSON: the array is not closed"},
      {problem::UnknownColumns{{"id", "a'b"}, 2, ""},
       "p.csv:9: the header names no x1, y1, x2 and y2 and has 2 columns, "
       "not 4 (\"id\", \"a'b\"): say which are the pair with "
       "--columns=A,B,C,D; none of its records is read"},
      {problem::UnknownColumns{{"id"}, 30, "X"},
       "p.csv:9: the header has no column \"X\" (\"id\" and 29 more); none "
       "of its records is read"},
  };
  for (const auto& c : placed) {
    EXPECT_EQ(record_rejected_message(rejected(c.problem, where), {}), c.text);
  }
}

TEST(DiagnosticsTest, Sources) {
  Source file;
  file.name = "x:1";
  file.file_name = true;
  Source input;
  // The special reasons are passed in the same int parameter as a system error number.
  EXPECT_EQ(source_failed_message(file, kInputIsOutput, {}),
            "'x:1': input file is output file");
  EXPECT_EQ(source_failed_message(input, kBinaryFile, {}),
            "(standard input): binary file, not read");
  EXPECT_EQ(hidden_errors_message(input, 1, {}),
            "(standard input): 1 more error not shown; --max-errors=0 shows "
            "all");
  // A name with a colon is quoted, and the count is written without digit grouping.
  EXPECT_EQ(hidden_errors_message(file, 13797035, {}),
            "'x:1': 13797035 more errors not shown; --max-errors=0 shows all");
}

// An error line names the program, and first ends an open line of the
// output it shares a place with.
TEST(DiagnosticsTest, ErrorLines) {
  std::string text;
  Output err(string_writer(text));
  write_error_line(err, "one");
  // The flag alone decides on the extra line feed: the first line has already ended, so an empty
  // line appears between the two.
  write_error_line(err, "two", true);
  EXPECT_EQ(text, "");  // written when flushed
  err.flush();
  EXPECT_EQ(text, "grid-distance: one\n\ngrid-distance: two\n");
}

}  // namespace
