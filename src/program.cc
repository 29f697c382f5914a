#include "program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if __has_include(<sys/ioctl.h>)
#include <sys/ioctl.h>
#endif

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "diagnostics.h"
#include "dialogue.h"
#include "fast_lane.h"
#include "line_editor.h"
#include "safe_text.h"
#include "source_filters.h"
#include "windows_system.h"

namespace {

// Whether this binary is linked with GNU Readline, which decides its licence.
#if GRID_DISTANCE_GNU_READLINE
constexpr bool kGnuReadline = true;
#else
constexpr bool kGnuReadline = false;
#endif

// Whether standard output and standard error lead to the same terminal,
// file or pipe.
bool error_shares_output() {
#ifdef _WIN32
  return windows_system::same_place(STDOUT_FILENO, STDERR_FILENO);
#else
  struct stat out, err;
  return fstat(STDOUT_FILENO, &out) == 0 && fstat(STDERR_FILENO, &err) == 0 &&
         out.st_dev == err.st_dev && out.st_ino == err.st_ino;
#endif
}

// Opens any of standard input, output and error that is closed on the null
// device, the wrong way round (input for writing, output and error for
// reading): uses of it still fail as they would have, and no file the
// program opens later can take its number and receive what was meant for
// it.
void occupy_closed_standard_descriptors() {
#ifndef _WIN32
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (opened != fd) {
      // The lowest free number is `fd` itself, so the null device could not
      // be opened: stop before any file can take the number.
      Output err(fd_writer(STDERR_FILENO), 256);
      write_error_line(err,
                       "cannot open /dev/null for a closed standard "
                       "descriptor");
      err.flush();
      std::_Exit(1);
    }
  }
#endif
}

// The columns a picture may take: the terminal's (or the Windows console's
// window's) width when standard output is one, else COLUMNS when it holds a
// positive whole number, else 80.
int picture_width() {
#ifdef _WIN32
  if (const int columns = windows_system::console_columns(STDOUT_FILENO)) {
    return columns;
  }
#endif
#if defined(TIOCGWINSZ)
  struct winsize size;
  if (isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
      size.ws_col > 0) {
    return size.ws_col;
  }
#endif
  if (const char* columns = std::getenv("COLUMNS")) {
    const std::string_view text = columns;
    int value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size() && value > 0) {
      return value;
    }
  }
  return 80;
}

// Writes to standard output or error: on Windows a console is written as
// characters, not bytes.
WriteFn writer(int fd) {
#ifdef _WIN32
  return windows_system::writer(fd);
#else
  return fd_writer(fd);
#endif
}

// Whether pictures are drawn with UTF-8 lines and arrows: in a UTF-8
// locale; on Windows, where text is UTF-8 inside, on a console only, so
// that redirected pictures stay ASCII.
bool picture_in_utf8(bool utf8) {
#ifdef _WIN32
  return utf8 && windows_system::is_console(STDOUT_FILENO);
#else
  return utf8;
#endif
}

// The fast lane's kernels that this processor runs, as a list.
std::string kernels_here() {
  std::string list;
  for (const std::string_view name : fast_lane::kernels_here()) {
    list += (list.empty() ? "" : ", ") + std::string(name);
  }
  return list;
}

// A source as its platform's files end: on Windows a Ctrl-Z byte at the
// very end is the end-of-file mark, not text (typed input keeps its own
// Ctrl-Z rule).
Source file_like(Source source) {
#ifdef _WIN32
  if (!source.terminal) return drop_final_control_z(std::move(source));
#endif
  return source;
}

// Writes the help or version text; a failed write is an error, as with
// other tools.
int write_text(Output& err, const std::string& text) {
  Output out(writer(STDOUT_FILENO), text.size(), fd_closer(STDOUT_FILENO));
  out.write(text);
  if (out.close()) return 0;
  write_error_line(err, write_failed_message(out.error()));
  err.flush();
  return 1;
}

}  // namespace

int run_program(const std::vector<std::string>& arguments) {
  occupy_closed_standard_descriptors();
  CommandLine line = parse_command_line(arguments);
  // A source that is the output file itself is not read (as cat does):
  // it would read back what the program writes to it, without end.
  const std::optional<FileId> output = regular_file_id(STDOUT_FILENO);
#ifdef _WIN32
  // Windows' shells leave wildcards to the program; one never names the
  // output file.
  line.operands = windows_system::expand_wildcards(line.operands, output);
  windows_system::end_on_control_c();
#endif
  // Error lines go out a block at a time (the dialogue flushes them before
  // every read that may wait).
  Output err(writer(STDERR_FILENO), 1 << 16);
  const bool utf8 = locale_is_utf8();
  if (const char* kernel = fast_lane::kernel_refused()) {
    write_error_line(err, std::string(fast_lane::kKernelVariable) + "=" +
                              printable(kernel, utf8) +
                              ": not a kernel this processor runs (it runs " +
                              kernels_here() + ")");
    err.flush();
    return 2;
  }
  switch (line.action) {
    case CommandLine::kHelp:
      return write_text(err, help_text());
    case CommandLine::kVersion:
      return write_text(
          err,
          version_text(kGnuReadline, fast_lane::kernel_name(), kernels_here()));
    case CommandLine::kUsageError:
      write_error_line(err, printable(line.complaint, utf8));
      err.write(kTryHelp);
      err.flush();
      return 2;
    case CommandLine::kRun:
      break;
  }

  const bool input_is_output =
      output && regular_file_id(STDIN_FILENO) == output;
  // Each source's bytes pass through the filters (UTF-16, byte-order mark,
  // line ends, binary files) on their way to the reader.
  std::vector<Source> sources;
  for (const std::string& operand : line.operands) {
    if (operand == "-") {
      sources.push_back(input_is_output
                            ? refused_as_output(standard_input())
                            : filtered(file_like(standard_input())));
      continue;
    }
#ifdef _WIN32
    // The console named as a file is read as typed input is.
    if (windows_system::names_console(operand)) {
      if (std::optional<Source> console =
              windows_system::console_operand(operand)) {
        sources.push_back(filtered(std::move(*console)));
        continue;
      }
    }
#endif
    sources.push_back(filtered(file_like(file_source(operand, output))));
  }
  if (sources.empty()) {
    sources.push_back(input_is_output ? refused_as_output(standard_input())
                                      : filtered(file_like(standard_input())));
  }
  // Blocks of the output's largest piece, for the same reason.
  Input in(std::move(sources), kMaxPiece);
  Output out(writer(STDOUT_FILENO), output_piece_size(STDOUT_FILENO),
             fd_closer(STDOUT_FILENO));
  Drawing drawing;
  drawing.on = line.draw;
  // Asked before each picture, so that a resized window gets pictures of
  // its new width.
  if (drawing.on) drawing.columns = picture_width;
  drawing.utf8 = picture_in_utf8(utf8);
  DialogueOptions options;
  options.style = {utf8, error_shares_output()};
  options.records = line.records;
  options.drawing = drawing;
  options.input = line.input;
  options.reading = line.reading;
  options.max_errors = line.max_errors;
  return run_dialogue(in, out, err, options);
}
