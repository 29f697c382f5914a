#include "command_line.h"

#include <string_view>

#ifndef GRID_DISTANCE_VERSION
#define GRID_DISTANCE_VERSION "unknown"
#endif

namespace {

struct LongOption {
  std::string_view name;
  CommandLine::Action action;
};

constexpr LongOption kLongOptions[] = {
    {"help", CommandLine::kHelp},
    {"version", CommandLine::kVersion},
};

CommandLine usage_error(std::string complaint) {
  CommandLine line;
  line.action = CommandLine::kUsageError;
  line.complaint = std::move(complaint);
  return line;
}

// "--name" or "--name=value", with `name` possibly a prefix of one option.
// Fills `action` or returns the complaint.
std::string long_option(std::string_view argument,
                        CommandLine::Action& action) {
  std::string_view name = argument.substr(2);
  const std::size_t equals = name.find('=');
  const bool has_value = equals != std::string_view::npos;
  if (has_value) name = name.substr(0, equals);

  const LongOption* found = nullptr;
  int matches = 0;
  for (const LongOption& option : kLongOptions) {
    if (option.name == name) {
      found = &option;
      matches = 1;
      break;
    }
    if (option.name.substr(0, name.size()) == name) {
      found = &option;
      ++matches;
    }
  }
  const std::string shown(argument.substr(0, 2 + name.size()));
  if (matches == 0) {
    return "unrecognized option '" + std::string(argument) + "'";
  }
  if (matches > 1) {
    return "option '" + shown +
           "' is ambiguous; possibilities: '--help' "
           "'--version'";
  }
  if (has_value) {
    return "option '--" + std::string(found->name) +
           "' doesn't allow an argument";
  }
  action = found->action;
  return {};
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool options_ended = false;
  for (const std::string& argument : arguments) {
    if (options_ended || argument == "-" || argument.empty() ||
        argument[0] != '-') {
      line.operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    CommandLine::Action action = CommandLine::kRun;
    if (argument[1] == '-') {
      std::string complaint = long_option(argument, action);
      if (!complaint.empty()) return usage_error(std::move(complaint));
    } else {
      // Short options, possibly grouped: only -h exists.
      for (std::size_t i = 1; i < argument.size(); ++i) {
        if (argument[i] != 'h') {
          return usage_error("invalid option -- '" +
                             std::string(1, argument[i]) + "'");
        }
      }
      action = CommandLine::kHelp;
    }
    // The first of --help and --version ends the reading, as with GNU
    // tools.
    line.action = action;
    return line;
  }
  return line;
}

std::string help_text() {
  return R"(Usage: grid-distance [OPTION]... [FILE]...
Read pairs of points with integer coordinates; for each pair, write both
points, the path from the first to the second, and their Chebyshev distance.

A coordinate is a whole number from -2147483648 to 2147483647: an optional
+ or - directly followed by decimal digits. Each pair is four coordinates,
x and y of the first point and then of the second, separated by white space
across any number of lines. The input ends at the end of the last FILE, or
with Ctrl-D typed at the start of a line.

With no FILE, or when FILE is -, read standard input. Several FILEs are read
in order as one stream, as if joined by cat.

Options:
  -h, --help     display this help and exit
      --version  output version information and exit

Exit status:
  0  the input ended between pairs and nothing was rejected
  1  input was rejected, the input ended inside a pair, a FILE could not be
     read, or output could not be written
  2  the command line was wrong
)";
}

std::string version_text() {
  return "grid-distance " GRID_DISTANCE_VERSION
         "\n"
         "Copyright (c) 2026 The grid-distance authors.\n"
         "License MIT: <https://opensource.org/licenses/MIT>.\n"
         "This is free software: you are free to change and redistribute "
         "it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}
