#include "command_line.h"

#include <charconv>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#ifndef GRID_DISTANCE_VERSION
#define GRID_DISTANCE_VERSION "unknown"
#endif

namespace {

// A long option: its name, and what it does with the command line.
struct LongOption {
  std::string_view name;
  bool takes_value;
};

constexpr LongOption kLongOptions[] = {
    {"columns", true},    {"draw", false},     {"format", true},
    {"help", false},      {"input", true},     {"max-errors", true},
    {"no-header", false}, {"separator", true}, {"version", false},
};

CommandLine usage_error(std::string complaint) {
  CommandLine line;
  line.action = CommandLine::kUsageError;
  line.complaint = std::move(complaint);
  return line;
}

// The values an option that takes one accepts: --format's or --input's.
template <typename Names>
std::string valid_arguments(const Names& names) {
  std::string list;
  for (const std::string_view name : names) {
    list += list.empty() ? "'" : ", '";
    list += std::string(name) + "'";
  }
  return "valid arguments are " + list;
}

// The names --input takes, each with its format, in the table's order.
std::vector<std::pair<std::string_view, InputFormat>> input_format_names() {
  std::vector<std::pair<std::string_view, InputFormat>> names;
  for (const InputFormatInfo& info : kInputFormats) {
    names.emplace_back(info.name, info.format);
    for (const std::string_view other : info.other_names) {
      if (!other.empty()) names.emplace_back(other, info.format);
    }
  }
  return names;
}

// The input format that `value` names: a name, or the beginning of names
// of one format only (json, jsonl). Sets `ambiguous` when it begins names
// of more than one.
std::optional<InputFormat> input_format_named(std::string_view value,
                                              bool& ambiguous) {
  std::optional<InputFormat> found;
  ambiguous = false;
  for (const auto& [name, format] : input_format_names()) {
    if (name == value) return format;
    if (name.substr(0, value.size()) != value) continue;
    ambiguous |= found && *found != format;
    found = format;
  }
  if (ambiguous) return std::nullopt;
  return found;
}

std::string valid_arguments_of(std::string_view option) {
  if (option == "columns") {
    return "valid arguments are four column names or four positions from 1, "
           "separated by commas (x1,y1,x2,y2 or 2,3,5,6)";
  }
  if (option == "separator") {
    return "valid arguments are one punctuation character (, ; | : ...) or "
           "'tab'";
  }
  if (option == "max-errors") {
    return "valid arguments are whole numbers from 0 (0 writes every error)";
  }
  if (option == "input") {
    std::vector<std::string_view> names;
    for (const auto& named : input_format_names()) names.push_back(named.first);
    return valid_arguments(names);
  }
  return valid_arguments(kFormatNames);
}

// The value of --max-errors: decimal digits alone; more than a long holds
// is as good as no bound.
std::optional<long> error_count(std::string_view value) {
  if (value.empty() ||
      value.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  long count = 0;
  const auto [end, error] =
      std::from_chars(value.data(), value.data() + value.size(), count);
  (void)end;
  return error == std::errc::result_out_of_range
             ? std::numeric_limits<long>::max()
             : count;
}

// The value of --columns: four names or four positions, separated by
// commas, blanks around each ignored; nothing when it is neither, or when
// it names a column twice.
std::optional<ColumnChoice> column_choice(std::string_view value) {
  ColumnChoice choice;
  int positions = 0;
  for (int k = 0; k < 4; ++k) {
    const std::size_t comma = value.find(',');
    if ((comma == std::string_view::npos) != (k == 3)) return std::nullopt;
    const std::string_view item = trimmed(value.substr(0, comma));
    value.remove_prefix(comma == std::string_view::npos ? value.size()
                                                        : comma + 1);
    if (item.empty()) return std::nullopt;
    if (item.find_first_not_of("0123456789") == std::string_view::npos) {
      std::size_t position = 0;
      const auto [end, error] =
          std::from_chars(item.data(), item.data() + item.size(), position);
      (void)end;
      // Beyond a record's bound no record has that many fields.
      if (error != std::errc() || position == 0 || position > (1u << 20)) {
        return std::nullopt;
      }
      choice.positions[k] = position - 1;
      ++positions;
    }
    choice.names[k] = std::string(item);
    for (int j = 0; j < k; ++j) {
      if (names(choice.names[j], choice.names[k])) return std::nullopt;
    }
  }
  if (positions != 0 && positions != 4) return std::nullopt;
  choice.kind =
      positions == 4 ? ColumnChoice::kPositions : ColumnChoice::kNames;
  return choice;
}

// The value of --separator: a punctuation character, or a tab as "tab" or
// "\t"; 0 when it is none. Letters, digits, signs, points, quotes and
// blanks would be read as parts of fields.
char separator_named(std::string_view value) {
  if (value == "tab" || value == "\\t" || value == "\t") return '\t';
  constexpr std::string_view kAllowed = "!#$%&'()*,/:;<=>?@[\\]^_`{|}~";
  if (value.size() == 1 && kAllowed.find(value[0]) != std::string_view::npos) {
    return value[0];
  }
  return 0;
}

// The index of the name that `value` gives: a name, or the beginning of
// only one name, as GNU tools take the values of options (argmatch). Sets
// `ambiguous` when it begins more than one (the empty value begins all).
template <std::size_t N>
std::optional<std::size_t> abbreviated(const std::string_view (&names)[N],
                                       std::string_view value,
                                       bool& ambiguous) {
  std::optional<std::size_t> found;
  int matches = 0;
  for (std::size_t k = 0; k < N; ++k) {
    if (names[k] == value) return k;
    if (names[k].substr(0, value.size()) == value) {
      found = k;
      ++matches;
    }
  }
  ambiguous = matches > 1;
  if (matches != 1) return std::nullopt;
  return found;
}

// Applies one long option, given by its full name, to `line`; returns a
// complaint, or nothing.
std::string apply(CommandLine& line, std::string_view name,
                  std::string_view value) {
  if (name == "draw") {
    line.draw = true;
  } else if (name == "help") {
    line.action = CommandLine::kHelp;
  } else if (name == "version") {
    line.action = CommandLine::kVersion;
  } else if (name == "no-header") {
    line.records.header = false;
  } else if (name == "columns") {
    const std::optional<ColumnChoice> choice = column_choice(value);
    if (!choice) {
      return "invalid argument '" + std::string(value) + "' for '--columns'; " +
             valid_arguments_of(name);
    }
    line.reading.columns = *choice;
  } else if (name == "separator") {
    const char separator = separator_named(value);
    if (separator == 0) {
      return "invalid argument '" + std::string(value) +
             "' for '--separator'; " + valid_arguments_of(name);
    }
    line.reading.separator = separator;
  } else if (name == "max-errors") {
    const std::optional<long> count = error_count(value);
    if (!count) {
      return "invalid argument '" + std::string(value) +
             "' for '--max-errors'; " + valid_arguments_of(name);
    }
    line.max_errors = *count;
  } else {
    bool ambiguous = false;
    bool known = false;
    if (name == "input") {
      const auto format = input_format_named(value, ambiguous);
      if (format) line.input = *format;
      known = format.has_value();
    } else if (const auto index = abbreviated(kFormatNames, value, ambiguous)) {
      line.records.format = static_cast<Format>(*index);
      known = true;
    }
    if (!known) {
      return std::string(ambiguous ? "ambiguous" : "invalid") + " argument '" +
             std::string(value) + "' for '--" + std::string(name) + "'; " +
             valid_arguments_of(name);
    }
  }
  return {};
}

// "--name", "--name=value" or "--name value" (the value then taken from
// `next`, which `used_next` reports), with `name` possibly a prefix of one
// option. Applies it to `line` or returns the complaint.
std::string long_option(CommandLine& line, std::string_view argument,
                        const std::string* next, bool& used_next) {
  std::string_view name = argument.substr(2);
  const std::size_t equals = name.find('=');
  const bool has_value = equals != std::string_view::npos;
  std::string_view value;
  if (has_value) {
    value = name.substr(equals + 1);
    name = name.substr(0, equals);
  }

  const LongOption* found = nullptr;
  std::string possibilities;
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
      possibilities += " '--" + std::string(option.name) + "'";
    }
  }
  if (matches == 0) {
    return "unrecognized option '" + std::string(argument) + "'";
  }
  if (matches > 1) {
    return "option '--" + std::string(name) +
           "' is ambiguous; possibilities:" + possibilities;
  }
  const std::string full = "--" + std::string(found->name);
  if (has_value && !found->takes_value) {
    return "option '" + full + "' doesn't allow an argument";
  }
  if (found->takes_value && !has_value) {
    if (next == nullptr) {
      return "option '" + full + "' requires an argument; " +
             valid_arguments_of(found->name);
    }
    value = *next;
    used_next = true;
  }
  return apply(line, found->name, value);
}

// What is wrong with --columns and --separator for the input format, if
// anything: each belongs to the formats that have what it names.
std::string reading_complaint(const CommandLine& line) {
  const std::string input(input_format_info(line.input).name);
  const ColumnChoice::Kind columns = line.reading.columns.kind;
  if (columns != ColumnChoice::kDefault && line.input == InputFormat::kWords) {
    return "option '--columns' needs a record format: '--input=lines', "
           "'tsv', 'csv' or 'json'";
  }
  if (columns == ColumnChoice::kNames && line.input == InputFormat::kLines) {
    return "'--input=lines' has no header, so '--columns' gives positions "
           "(2,3,5,6), not names";
  }
  if (columns == ColumnChoice::kPositions && line.input == InputFormat::kJson) {
    return "'--input=json' has members, not positions: '--columns' names "
           "them (x1,y1,x2,y2)";
  }
  if (line.reading.separator != 0 && line.input != InputFormat::kCsv) {
    return "option '--separator' belongs to '--input=csv' and cannot be used "
           "with '--input=" +
           input + "'";
  }
  return {};
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
#ifdef _WIN32
    // Windows' own tools take /? for their help.
    if (!options_ended && argument == "/?") {
      line.action = CommandLine::kHelp;
      return line;
    }
#endif
    if (options_ended || argument == "-" || argument.empty() ||
        argument[0] != '-') {
      line.operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    if (argument[1] == '-') {
      bool used_next = false;
      const std::string* next =
          i + 1 < arguments.size() ? &arguments[i + 1] : nullptr;
      std::string complaint = long_option(line, argument, next, used_next);
      if (!complaint.empty()) return usage_error(std::move(complaint));
      i += used_next;
    } else {
      // Short options, possibly grouped, acted on in order, as getopt
      // reads them: -h ends the reading at once (-hx is the help, -xh an
      // error); -i and -f take the rest of the argument as their value
      // (-icsv), or the next argument (-i csv).
      for (std::size_t k = 1; k < argument.size(); ++k) {
        const char option = argument[k];
        if (option == 'h') {
          line.action = CommandLine::kHelp;
          break;
        }
        if (option != 'i' && option != 'f') {
          return usage_error("invalid option -- '" + std::string(1, option) +
                             "'");
        }
        const std::string_view name = option == 'i' ? "input" : "format";
        std::string_view value = std::string_view(argument).substr(k + 1);
        if (value.empty()) {
          if (i + 1 == arguments.size()) {
            return usage_error("option requires an argument -- '" +
                               std::string(1, option) + "'; " +
                               valid_arguments_of(name));
          }
          value = arguments[++i];
        }
        std::string complaint = apply(line, name, value);
        if (!complaint.empty()) return usage_error(std::move(complaint));
        break;
      }
    }
    // The first of --help and --version ends the reading, as with GNU
    // tools.
    if (line.action != CommandLine::kRun) return line;
  }
  if (std::string complaint = reading_complaint(line); !complaint.empty()) {
    return usage_error(std::move(complaint));
  }
  if (line.draw && line.records.format != Format::kDialogue) {
    return usage_error(
        "option '--draw' belongs to the dialogue and cannot be used with "
        "'--format=" +
        std::string(kFormatNames[static_cast<int>(line.records.format)]) + "'");
  }
  return line;
}

// How typed input ends, how the help is asked for, and where the full
// documentation is: on Windows, a Ctrl-Z typed anywhere on a line ends the
// input once Enter sends the line (the console's own rule: what came
// before it is read), /? is the help too, and the README is shipped beside
// the program (Windows has no man); a file's Ctrl-Z at its very end is its
// end-of-file mark.
#ifdef _WIN32
#define GRID_DISTANCE_END_OF_INPUT                                          \
  "Ctrl-Z then Enter; a\nCtrl-Z typed after text on a line ends the input " \
  "after that text."
#define GRID_DISTANCE_HELP_OPTION \
  "  -h, --help, /?       display this help and exit"
#define GRID_DISTANCE_DOCUMENTATION "README.txt, beside grid-distance.exe"
#else
#define GRID_DISTANCE_END_OF_INPUT "Ctrl-D typed at the start\nof a line."
#define GRID_DISTANCE_HELP_OPTION \
  "  -h, --help           display this help and exit"
#define GRID_DISTANCE_DOCUMENTATION "man grid-distance"
#endif

namespace {

// The list of input formats in --help, a line each from their table.
std::string input_formats_help() {
  std::string text = "Input formats (--input):\n";
  for (const InputFormatInfo& info : kInputFormats) {
    const std::string name(info.name);
    text += "  " + name;
    text += std::string(name.size() < 7 ? 7 - name.size() : 1, ' ');
    text += std::string(info.help) + "\n";
    std::string others;
    for (const std::string_view other : info.other_names) {
      if (other.empty()) continue;
      others += (others.empty() ? "" : ", ") + std::string(other);
    }
    if (!others.empty()) text += "         (also called " + others + ")\n";
  }
  return text;
}

}  // namespace

std::string help_text() {
  return std::string(R"(Usage: grid-distance [OPTION]... [FILE]...
Read pairs of points with integer coordinates; for each pair, write both
points, the path from the first to the second, and their Chebyshev distance.

A coordinate is a whole number from -2147483648 to 2147483647: an optional
+ or - directly followed by decimal digits, ended by white space or by the
sign of the next number (5-3 is 5 and -3); a word that goes on into
anything else (4.5, 4e2, 4,5) is no number, and none of it is taken. Each
pair is four coordinates, x and y of the first point and then of the
second, separated by white space across any number of lines. The input
ends at the end of the last FILE, or with )" GRID_DISTANCE_END_OF_INPUT R"(

With no FILE, or when FILE is -, read standard input. Several FILEs are read
in order as one stream, as if joined by cat; the end of each ends a line.

Text that is not a coordinate is reported on standard error with the rest
of its line. Typed at a terminal, the point is asked for again; from a file
or a pipe, the whole pair is skipped and reading starts again on the next
line. A FILE whose first block holds a NUL byte is a binary file, reported
and not read.

Options:
  -i, --input=FORMAT   read FORMAT, one of the input formats below: words
                         (the default), or one pair per record; a record
                         that gives no pair is reported and skipped alone
  -f, --format=FORMAT  write FORMAT for each pair: 'dialogue' (the default:
                         prompts, the points, the path and the distance, as
                         on a terminal), or one record per pair and nothing
                         else: 'tsv', 'csv' (with a header line) or 'json'
                         (JSON Lines), with the fields x1 y1 x2 y2 path_x
                         path_y distance
      --columns=LIST   read x1, y1, x2 and y2 from the columns that LIST
                         names, four separated by commas: a header's names
                         (any case; json: members), or positions from 1 in
                         files without a header (2,3,5,6)
      --separator=SEP  separate csv's fields by SEP, a punctuation
                         character or 'tab' (else the one a file's first
                         record has most of: comma, semicolon, tab or |)
      --no-header      leave out the header line of tsv and csv
      --max-errors=N   write at most N error lines for each FILE (default
                         100; 0 for all), then count the rest in one line at
                         its end; lines typed at a terminal are never capped
      --draw           picture each path under its report: A, B and the
                         king's steps between them on a grid that fits the
                         terminal (dialogue only)
)" GRID_DISTANCE_HELP_OPTION R"(
      --version        output version information and exit

)") + input_formats_help() +
         R"(
Exit status:
  0  the input ended between pairs and nothing was rejected
  1  input was rejected, the input ended inside a pair, a FILE could not be
     read, or output could not be written
  2  the command line was wrong

Full documentation: )" GRID_DISTANCE_DOCUMENTATION R"(
)";
}

std::string version_text(bool gnu_readline, std::string_view kernel,
                         std::string_view kernels) {
  // The sources are MIT; a binary that includes GNU Readline is a combined
  // work under Readline's licence, the GPL version 3 or later.
  const std::string licence =
      gnu_readline
          ? "License GPLv3+: GNU GPL version 3 or later "
            "<https://gnu.org/licenses/gpl.html>.\n"
            "This binary is linked with GNU Readline; the sources alone are "
            "under the\nMIT License.\n"
          : "License MIT: <https://opensource.org/licenses/MIT>.\n";
  return "grid-distance " GRID_DISTANCE_VERSION
         "\n"
         "Copyright (C) 2026 The grid-distance authors.\n" +
         licence +
         "This is free software: you are free to change and redistribute "
         "it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n"
         // Which kernel reads plain input, so that a benchmark's report can
         // be checked against it, and which GRID_DISTANCE_KERNEL may choose.
         "Fast lane: " +
         std::string(kernel) + " (this processor runs " + std::string(kernels) +
         ").\n";
}
