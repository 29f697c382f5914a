#include "program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if __has_include(<sys/ioctl.h>)
#include <sys/ioctl.h>
#endif
#ifdef _WIN32
#define NOMINMAX  // std::min and std::max, not the macros
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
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
#include "line_editor.h"
#include "safe_text.h"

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
  // Windows gives no portable way to tell that two handles reach one file:
  // only the console counts.
  return isatty(STDOUT_FILENO) && isatty(STDERR_FILENO);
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
  CONSOLE_SCREEN_BUFFER_INFO info;
  const auto console = reinterpret_cast<HANDLE>(_get_osfhandle(STDOUT_FILENO));
  if (isatty(STDOUT_FILENO) && GetConsoleScreenBufferInfo(console, &info)) {
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    if (columns > 0) return columns;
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

// Writes the help or version text; a failed write is an error, as with
// other tools.
int write_text(Output& err, const std::string& text) {
  Output out(fd_writer(STDOUT_FILENO), text.size(), fd_closer(STDOUT_FILENO));
  out.write(text);
  if (out.close()) return 0;
  write_error_line(err, write_failed_message(out.error()));
  return 1;
}

}  // namespace

int run_program(int argc, char* argv[]) {
  occupy_closed_standard_descriptors();
  const CommandLine line =
      parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
  Output err(fd_writer(STDERR_FILENO), 1024);
  const bool utf8 = locale_is_utf8();
  switch (line.action) {
    case CommandLine::kHelp:
      return write_text(err, help_text());
    case CommandLine::kVersion:
      return write_text(err, version_text(kGnuReadline));
    case CommandLine::kUsageError:
      write_error_line(err, printable(line.complaint, utf8));
      err.write(kTryHelp);
      err.flush();
      return 2;
    case CommandLine::kRun:
      break;
  }

  // A source that is the output file itself is not read (as cat does):
  // it would read back what the program writes to it, without end.
  const std::optional<FileId> output = regular_file_id(STDOUT_FILENO);
  const bool input_is_output =
      output && regular_file_id(STDIN_FILENO) == output;
  std::vector<Source> sources;
  for (const std::string& operand : line.operands) {
    if (operand != "-") {
      sources.push_back(file_source(operand, output));
    } else if (input_is_output) {
      sources.push_back(refused_as_output(standard_input()));
    } else {
      sources.push_back(standard_input());
    }
  }
  if (sources.empty()) {
    sources.push_back(input_is_output ? refused_as_output(standard_input())
                                      : standard_input());
  }
  // Blocks of the output's largest piece, for the same reason.
  Input in(std::move(sources), kMaxPiece);
  Output out(fd_writer(STDOUT_FILENO), output_piece_size(STDOUT_FILENO),
             fd_closer(STDOUT_FILENO));
  Drawing drawing;
  drawing.on = line.draw;
  // Asked before each picture, so that a resized window gets pictures of
  // its new width.
  if (drawing.on) drawing.columns = picture_width;
  drawing.utf8 = utf8;
  return run_dialogue(in, out, err, {utf8, error_shares_output()}, line.records,
                      true, drawing, line.input);
}
