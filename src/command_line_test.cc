/*
 * Argument lists go straight to parse_command_line, and the returned CommandLine is compared field
 * by field with tables of expected values. A refused line comes back as kUsageError with a
 * one-line complaint, and the tests compare that wording literally, so rewording a message or
 * adding a format name means changing the rows that quote it. Rows are parsed independently of one
 * another, so their order carries no meaning. Checks inside the loops use EXPECT, so one failing
 * row doesn't hide those after it.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// --max-errors takes a count: digits alone, 0 for every error, anything
// beyond a long's range as no bound.
TEST(CommandLineTest, MaxErrors) {
  // The empty command line is checked apart from the table, because the loop below reads
  // arguments[0] of its rows and an empty list has none. It also pins the default bound at 100.
  EXPECT_EQ(parse_command_line({}).max_errors, 100);
  const struct {
    std::vector<std::string> arguments;
    long count;  // -1: refused
  } cases[] = {
      {{"--max-errors=5"}, 5},
      {{"--max-e", "0"}, 0},
      {{"--max-errors=007"}, 7},
      {{"--max-errors=99999999999999999999999"},
       std::numeric_limits<long>::max()},
      {{"--max-errors=-1"}, -1},
      {{"--max-errors=+1"}, -1},
      {{"--max-errors="}, -1},
      {{"--max-errors=1x"}, -1},
      {{"--max-errors= 1"}, -1},
  };
  for (const auto& c : cases) {
    const CommandLine line = parse_command_line(c.arguments);
    // The trace names the first argument alone, so the row that gives its value separately shows
    // as "--max-e" without the 0.
    SCOPED_TRACE(c.arguments[0]);
    // Accepted counts start at 0, which leaves negative numbers free to mark a refusal in the
    // table.
    if (c.count < 0) {
      EXPECT_EQ(line.action, CommandLine::kUsageError);
      // "--max-errors=" is 13 characters long, so substr(13) is the value as typed: "-1" from
      // "--max-errors=-1", and the empty string when nothing follows the equals sign. A refused
      // row must therefore spell the option in full with its equals sign; a shortened name would
      // cut the value in the wrong place or throw.
      EXPECT_EQ(line.complaint,
                "invalid argument '" + c.arguments[0].substr(13) +
                    "' for '--max-errors'; valid arguments are whole numbers "
                    "from 0 (0 writes every error)");
    } else {
      EXPECT_EQ(line.action, CommandLine::kRun);
      EXPECT_EQ(line.max_errors, c.count);
    }
  }
  // Without an equals sign and with no next argument the value is missing, which has a complaint
  // of its own. "--max-errors=" in the table above does have a value, an empty one, and is refused
  // as invalid instead.
  EXPECT_EQ(parse_command_line({"--max-errors"}).complaint,
            "option '--max-errors' requires an argument; valid arguments are "
            "whole numbers from 0 (0 writes every error)");
}

// The first option that settles the outcome wins: "--help --bogus" is help and "-xh" is an error
// about x. Checks between options are covered as well, such as --columns against the input format,
// so those rows name the format first and would otherwise be refused for a different reason. For
// instance, "--columns=x1,y1,x2,y2" alone is refused because no record format was chosen.
TEST(CommandLineTest, Parses) {
  const struct {
    Args args;
    CommandLine::Action action;
    Args operands;
    // An empty complaint means two things. In a kUsageError row the wording is left unchecked, as
    // for five columns instead of four; in the other rows the parser must have left the complaint
    // empty.
    std::string complaint;
  } cases[] = {
      {{}, CommandLine::kRun, {}, ""},
      {{"a", "-", "b"}, CommandLine::kRun, {"a", "-", "b"}, ""},
      {{"--", "-h", "--help"}, CommandLine::kRun, {"-h", "--help"}, ""},
      {{"", "a"}, CommandLine::kRun, {"", "a"}, ""},
      {{"-h"}, CommandLine::kHelp, {}, ""},
      {{"a", "--help"}, CommandLine::kHelp, {"a"}, ""},
      {{"--h"}, CommandLine::kHelp, {}, ""},
      {{"-hh"}, CommandLine::kHelp, {}, ""},
      {{"--version", "--help"}, CommandLine::kVersion, {}, ""},
      {{"--v"}, CommandLine::kVersion, {}, ""},
      {{"--help", "--bogus"}, CommandLine::kHelp, {}, ""},
      {{"--bogus"},
       CommandLine::kUsageError,
       {},
       "unrecognized option '--bogus'"},
      {{"--helpme"},
       CommandLine::kUsageError,
       {},
       "unrecognized option '--helpme'"},
      {{"-x"}, CommandLine::kUsageError, {}, "invalid option -- 'x'"},
      // Options act in order, in a group too: help first, then nothing.
      {{"-hv"}, CommandLine::kHelp, {}, ""},
      {{"-xh"}, CommandLine::kUsageError, {}, "invalid option -- 'x'"},
      {{"--version=2"},
       CommandLine::kUsageError,
       {},
       "option '--version' doesn't allow an argument"},
      {{"--="},
       CommandLine::kUsageError,
       {},
       "option '--' is ambiguous; possibilities: '--columns' '--draw' "
       "'--format' '--help' '--input' '--max-errors' '--no-header' "
       "'--separator' '--version'"},
      // --columns: four names or four positions; each needs a format that
      // has what it names. --separator is csv's.
      {{"-icsv", "--col", "a,b,c,d", "--sep=;"}, CommandLine::kRun, {}, ""},
      {{"-ilines", "--columns=2, 3,5,6"}, CommandLine::kRun, {}, ""},
      {{"--columns=x1,y1,x2,y2"},
       CommandLine::kUsageError,
       {},
       "option '--columns' needs a record format: '--input=lines', 'tsv', "
       "'csv' or 'json'"},
      {{"-ilines", "--columns=a,b,c,d"},
       CommandLine::kUsageError,
       {},
       "'--input=lines' has no header, so '--columns' gives positions "
       "(2,3,5,6), not names"},
      {{"-ijson", "--columns=1,2,3,4"},
       CommandLine::kUsageError,
       {},
       "'--input=json' has members, not positions: '--columns' names them "
       "(x1,y1,x2,y2)"},
      {{"-icsv", "--columns=1,2,3"},
       CommandLine::kUsageError,
       {},
       "invalid argument '1,2,3' for '--columns'; valid arguments are four "
       "column names or four positions from 1, separated by commas "
       "(x1,y1,x2,y2 or 2,3,5,6)"},
      {{"-icsv", "--columns=1,2,3,4,5"}, CommandLine::kUsageError, {}, ""},
      {{"-icsv", "--columns=1,b,3,4"}, CommandLine::kUsageError, {}, ""},
      {{"-icsv", "--columns=0,2,3,4"}, CommandLine::kUsageError, {}, ""},
      {{"-icsv", "--columns=a,B,c,b"}, CommandLine::kUsageError, {}, ""},
      {{"-icsv", "--columns=a,,c,d"}, CommandLine::kUsageError, {}, ""},
      {{"-itsv", "--separator=;"},
       CommandLine::kUsageError,
       {},
       "option '--separator' belongs to '--input=csv' and cannot be used "
       "with '--input=tsv'"},
      {{"-icsv", "--separator=ab"},
       CommandLine::kUsageError,
       {},
       "invalid argument 'ab' for '--separator'; valid arguments are one "
       "punctuation character (, ; | : ...) or 'tab'"},
      {{"-icsv", "--separator=\""}, CommandLine::kUsageError, {}, ""},
      {{"-icsv", "--separator=-"}, CommandLine::kUsageError, {}, ""},
      {{"--input=xml"},
       CommandLine::kUsageError,
       {},
       "invalid argument 'xml' for '--input'; valid arguments are "
       "'words', 'lines', 'tsv', 'csv', 'json', 'jsonl', 'ndjson'"},
      {{"--input="},
       CommandLine::kUsageError,
       {},
       "ambiguous argument '' for '--input'; valid arguments are "
       "'words', 'lines', 'tsv', 'csv', 'json', 'jsonl', 'ndjson'"},
      {{"--in"},
       CommandLine::kUsageError,
       {},
       "option '--input' requires an argument; valid arguments are "
       "'words', 'lines', 'tsv', 'csv', 'json', 'jsonl', 'ndjson'"},
      {{"--format=xml"},
       CommandLine::kUsageError,
       {},
       "invalid argument 'xml' for '--format'; valid arguments are "
       "'dialogue', 'tsv', 'csv', 'json'"},
      {{"--format="},
       CommandLine::kUsageError,
       {},
       "ambiguous argument '' for '--format'; valid arguments are "
       "'dialogue', 'tsv', 'csv', 'json'"},
      {{"--format=tsvx"},
       CommandLine::kUsageError,
       {},
       "invalid argument 'tsvx' for '--format'; valid arguments are "
       "'dialogue', 'tsv', 'csv', 'json'"},
      {{"a", "--format"},
       CommandLine::kUsageError,
       {},
       "option '--format' requires an argument; valid arguments are "
       "'dialogue', 'tsv', 'csv', 'json'"},
      {{"--no-header=1"},
       CommandLine::kUsageError,
       {},
       "option '--no-header' doesn't allow an argument"},
  };
  for (const auto& c : cases) {
    const CommandLine line = parse_command_line(c.args);
    // Rows carry no names, so the printed argument list identifies the one that failed.
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(line.action, c.action) << shown;
    // Help keeps the operands read before it, so "a --help" yields "a", but a refused line yields
    // none: "a --format" expects an empty list although "a" came first.
    EXPECT_EQ(line.operands, c.operands) << shown;
    // Some rows say only that the line is refused.
    if (c.action != CommandLine::kUsageError || !c.complaint.empty()) {
      EXPECT_EQ(line.complaint, c.complaint) << shown;
    }
  }
}

// What --columns and --separator give the readers.
TEST(CommandLineTest, ReadingOptions) {
  // Blanks around a column name are dropped while those inside it stay, so " Start X " becomes
  // "Start X". The separator is given here by the word "tab", as the argument after a shortened
  // option.
  CommandLine line = parse_command_line(
      {"-icsv", "--columns= Start X ,b,c,d", "--sep", "tab"});
  // A refused line would make the checks below meaningless, so the test stops here and prints the
  // complaint.
  ASSERT_EQ(line.action, CommandLine::kRun) << line.complaint;
  EXPECT_EQ(line.reading.columns.kind, ColumnChoice::kNames);
  EXPECT_EQ(line.reading.columns.names[0], "Start X");
  EXPECT_EQ(line.reading.separator, '\t');
  // Four numbers select positions instead of names, with no further option to say so.
  line = parse_command_line({"-icsv", "--columns=2,3,5,6", "--separator=|"});
  ASSERT_EQ(line.action, CommandLine::kRun) << line.complaint;
  EXPECT_EQ(line.reading.columns.kind, ColumnChoice::kPositions);
  // Positions count from 1 on the command line and from 0 in the parsed result, so 2,3,5,6 is
  // stored as 1,2,4,5. The four elements are copied into a vector so that one comparison covers
  // them and a failure prints them together.
  EXPECT_EQ(std::vector<std::size_t>(line.reading.columns.positions,
                                     line.reading.columns.positions + 4),
            (std::vector<std::size_t>{1, 2, 4, 5}));
  EXPECT_EQ(line.reading.separator, '|');
  // The argument here is two characters, a backslash and a t, and not a tab. It is accepted as
  // another spelling of the tab, although a two-character value such as "ab" is refused.
  EXPECT_EQ(parse_command_line({"-icsv", "--separator=\\t"}).reading.separator,
            '\t');
}

// --format takes its value after = or as the next argument, shortened or
// not; the last one given counts.
TEST(CommandLineTest, Formats) {
  // Rows that repeat the option show that a later value replaces an earlier one: csv and then
  // dialogue gives dialogue. After "--" the text "--format" is an operand, so it neither changes
  // the format nor asks for a value.
  const struct {
    Args args;
    Format format;
    // The header is on unless --no-header is given, here in its shortened form "--no-h".
    bool header;
    Args operands;
  } cases[] = {
      {{"a"}, Format::kDialogue, true, {"a"}},
      {{"--format=tsv", "a"}, Format::kTsv, true, {"a"}},
      {{"--form", "csv", "a"}, Format::kCsv, true, {"a"}},
      {{"a", "--f=json", "--no-h"}, Format::kJson, false, {"a"}},
      {{"--format=csv", "--format", "dialogue"}, Format::kDialogue, true, {}},
      {{"--format", "tsv", "--", "--format"}, Format::kTsv, true, {"--format"}},
      // Values abbreviate while they stay unambiguous.
      {{"--format=j"}, Format::kJson, true, {}},
      {{"--format=ts"}, Format::kTsv, true, {}},
      {{"--form=c"}, Format::kCsv, true, {}},
      {{"--format", "d"}, Format::kDialogue, true, {}},
  };
  for (const auto& c : cases) {
    const CommandLine line = parse_command_line(c.args);
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(line.action, CommandLine::kRun) << shown;
    EXPECT_EQ(line.records.format, c.format) << shown;
    EXPECT_EQ(line.records.header, c.header) << shown;
    EXPECT_EQ(line.operands, c.operands) << shown;
  }
}

// --input as --format: after = or as the next argument, option and value
// shortened while they stay unambiguous, the last one counting.
TEST(CommandLineTest, InputFormats) {
  // A shortened value is ambiguous only when its candidates mean different formats: "jso" begins
  // both json and jsonl, which are both kJson, so it is accepted. "-in" is -i with the attached
  // value "n", which begins ndjson alone, and not a group of two options.
  const struct {
    Args args;
    InputFormat input;
    Args operands;
  } cases[] = {
      {{"a"}, InputFormat::kWords, {"a"}},
      {{"--input=csv", "a"}, InputFormat::kCsv, {"a"}},
      {{"--inp", "tsv", "a"}, InputFormat::kTsv, {"a"}},
      {{"--i=j"}, InputFormat::kJson, {}},
      {{"--input=l"}, InputFormat::kLines, {}},
      {{"--input=w"}, InputFormat::kWords, {}},
      {{"--input=json", "--input", "lines"}, InputFormat::kLines, {}},
      // Other names of one format, and a beginning that only they share.
      {{"--input=jsonl"}, InputFormat::kJson, {}},
      {{"--input", "ndjson"}, InputFormat::kJson, {}},
      {{"--input=jso"}, InputFormat::kJson, {}},
      {{"-in"}, InputFormat::kJson, {}},
      // -i as Miller and csvkit users type it: its value in the same
      // argument or the next, shortened as the long option's.
      {{"-i", "csv", "a"}, InputFormat::kCsv, {"a"}},
      {{"-itsv"}, InputFormat::kTsv, {}},
      {{"-ij", "-"}, InputFormat::kJson, {"-"}},
  };
  for (const auto& c : cases) {
    const CommandLine line = parse_command_line(c.args);
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(line.action, CommandLine::kRun) << shown;
    EXPECT_EQ(line.input, c.input) << shown;
    // A value taken from the next argument must not show up among the operands, while the "-"
    // after "-ij" must.
    EXPECT_EQ(line.operands, c.operands) << shown;
  }
}

// -f is --format, -i is --input; each takes a value, so a group ends at
// it, and -h in a group before them is the help.
TEST(CommandLineTest, ShortOptionsWithValues) {
  // Both ways of giving a short option its value are mixed here: "csv" is the next argument and
  // "j" is attached. Only "a" is left as an operand.
  CommandLine line = parse_command_line({"-f", "csv", "-ij", "a"});
  EXPECT_EQ(line.action, CommandLine::kRun);
  EXPECT_EQ(line.records.format, Format::kCsv);
  EXPECT_EQ(line.input, InputFormat::kJson);
  EXPECT_EQ(line.operands, (Args{"a"}));
  EXPECT_EQ(parse_command_line({"-fjson"}).records.format, Format::kJson);
  // The h acts before the i is reached, so the missing value of -i raises no complaint.
  EXPECT_EQ(parse_command_line({"-hi"}).action, CommandLine::kHelp);
  // A missing value is reported under the short letter, but a wrong value under the long name, so
  // "-ix" complains about '--input'. In the last row "-fd" is complete, d being short for
  // dialogue, and the complaint concerns the next argument.
  const struct {
    Args args;
    std::string complaint;
  } errors[] = {
      {{"-i"},
       "option requires an argument -- 'i'; valid arguments are 'words', "
       "'lines', 'tsv', 'csv', 'json', 'jsonl', 'ndjson'"},
      {{"-f"},
       "option requires an argument -- 'f'; valid arguments are 'dialogue', "
       "'tsv', 'csv', 'json'"},
      {{"-ix"},
       "invalid argument 'x' for '--input'; valid arguments are 'words', "
       "'lines', 'tsv', 'csv', 'json', 'jsonl', 'ndjson'"},
      {{"-fd", "-x"}, "invalid option -- 'x'"},
  };
  for (const auto& e : errors) {
    const CommandLine bad = parse_command_line(e.args);
    EXPECT_EQ(bad.action, CommandLine::kUsageError);
    EXPECT_EQ(bad.complaint, e.complaint) << ::testing::PrintToString(e.args);
  }
}

}  // namespace
