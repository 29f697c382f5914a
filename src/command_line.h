#ifndef GRID_DISTANCE_COMMAND_LINE_H_
#define GRID_DISTANCE_COMMAND_LINE_H_

#include <string>
#include <string_view>
#include <vector>

#include "diagnostics.h"
#include "input_formats.h"
#include "record.h"

// What the command line asks for: the dialogue over the operands (files, "-"
// for standard input, none for standard input), the help or the version, or
// nothing but a complaint about a wrong option.
struct CommandLine {
  enum Action { kRun, kHelp, kVersion, kUsageError };
  Action action = kRun;
  std::vector<std::string> operands;
  Records records;                          // --format and --no-header
  InputFormat input = InputFormat::kWords;  // --input
  RecordOptions reading;                    // --columns and --separator
  bool draw = false;  // --draw: the path pictured under each report
  long max_errors = kDefaultMaxErrors;  // --max-errors
  std::string complaint;  // for kUsageError: what was wrong, one line
};

// Reads the arguments after the program name, the GNU way: options may come
// anywhere before "--", long options may be shortened while they stay
// unambiguous, and "-" is an operand.
CommandLine parse_command_line(const std::vector<std::string>& arguments);

// The text of --help, --version (for a binary linked with GNU Readline or
// not), and the line after a usage complaint.
std::string help_text();
// `kernel`: the fast lane's kernel in use; `kernels`: those this processor
// runs, as a list ("avx2, sse2, portable").
std::string version_text(bool gnu_readline, std::string_view kernel,
                         std::string_view kernels);
inline constexpr char kTryHelp[] =
    "Try 'grid-distance --help' for more information.\n";

#endif  // GRID_DISTANCE_COMMAND_LINE_H_
