#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

TEST(CommandLineTest, Parses) {
  const struct {
    Args args;
    CommandLine::Action action;
    Args operands;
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
      {{"-hv"}, CommandLine::kUsageError, {}, "invalid option -- 'v'"},
      {{"--version=2"},
       CommandLine::kUsageError,
       {},
       "option '--version' doesn't allow an argument"},
      {{"--="},
       CommandLine::kUsageError,
       {},
       "option '--' is ambiguous; possibilities: '--help' '--version'"},
  };
  for (const auto& c : cases) {
    const CommandLine line = parse_command_line(c.args);
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(line.action, c.action) << shown;
    EXPECT_EQ(line.operands, c.operands) << shown;
    EXPECT_EQ(line.complaint, c.complaint) << shown;
  }
}

}  // namespace
