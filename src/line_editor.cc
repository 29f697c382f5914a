#include "line_editor.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

#include "retry.h"
#include "safe_text.h"
#include "typed_text.h"
#include "windows_system.h"

// Line editing sits behind a few small hooks: read a line showing a prompt,
// save a line to the history, free a line, and the text typed on a line.
// GRID_DISTANCE_READLINE picks a Readline library: GNU Readline, or libedit's
// compatibility layer (GRID_DISTANCE_LIBEDIT); without one there is no editor
// and the console reads standard input plainly. A line that cannot be read for
// an error comes back as null with `read_error` set; at the end of input
// (Ctrl-D) it stays 0.
#if GRID_DISTANCE_READLINE
#if GRID_DISTANCE_EDITLINE_HEADER
#include <editline/readline.h>
#else
#include <readline/history.h>
#include <readline/readline.h>
#endif

namespace {
constexpr bool kHaveEditor = true;
int read_error = 0;

// Whether the editor passes every typed byte that is not an editing key on
// as text in the current locale. GNU Readline does in any locale, with the
// variables set below. libedit keeps a line as wide characters and gives it
// back in the locale's multibyte form: in the C locale and in 8-bit locales
// it cannot give back bytes from 0x80 on, so it is used in UTF-8 locales
// only, where it is handed typed bytes as below.
bool passes_every_byte() {
#if GRID_DISTANCE_GNU_READLINE
  return true;
#else
  return locale_is_utf8();
#endif
}

// Whether typed bytes go to the editor as characters (typed_text.h): in a
// UTF-8 locale, where both editors would drop or change bytes that are not
// valid UTF-8 (libedit decodes them itself; GNU Readline drops a lead byte
// without its continuation), and where a character decoded is a character
// the editor keeps whole.
bool as_characters = false;

#if !GRID_DISTANCE_GNU_READLINE
// One typed byte from the terminal, noting why the reading gave up.
int read_typed_byte() {
  unsigned char byte = 0;
  const long n =
      retry_interrupted([&byte] { return ::read(STDIN_FILENO, &byte, 1); });
  if (n < 0) read_error = errno;
  return n == 1 ? byte : -1;
}

// libedit reads characters: typed bytes are handed to it as typed_text's.
int getc_characters(std::FILE*) {
  static typed_text::Characters characters(read_typed_byte);
  const long c = characters.next();
  return c < 0 ? EOF : static_cast<int>(c);
}
#endif

#if GRID_DISTANCE_GNU_READLINE
// Readline's own getc, noting why it gave up: it returns EOF both at the end
// of input and after a failed read, and only errno tells them apart.
int getc_noting_errors(std::FILE* stream) {
  errno = 0;
  const int c = rl_getc(stream);
  if (c < 0 && errno != 0 && errno != EINTR) read_error = errno;
  return c;
}

// In a UTF-8 locale, the typed bytes as typed_text's characters, in UTF-8.
int getc_characters(std::FILE* stream) {
  static std::FILE* from = stream;
  static typed_text::Bytes bytes([] { return getc_noting_errors(from); });
  const int c = bytes.next();
  return c < 0 ? EOF : c;
}
#endif

void start_editor() {
  rl_readline_name = "grid-distance";
  as_characters = locale_is_utf8();
#if !GRID_DISTANCE_GNU_READLINE
  rl_getc_function = getc_characters;
#endif
  rl_initialize();
#if GRID_DISTANCE_GNU_READLINE
  rl_getc_function = as_characters ? getc_characters : getc_noting_errors;
#endif
  // Tab is white space between coordinates, not file name completion.
  rl_bind_key('\t', rl_insert);
#if GRID_DISTANCE_GNU_READLINE
  // GNU Readline's own variables, which another library (libedit) would
  // name on the terminal as unknown. Pasted lines are taken one by one, as
  // typed lines are; bracketed paste would also write a line feed of its own
  // at Ctrl-D, after which the dialogue's closing line feed would leave an
  // extra empty line.
  rl_variable_bind("enable-bracketed-paste", "off");
  // Every byte typed is text, whatever the locale: in an 8-bit or C locale
  // Readline would otherwise read bytes from 0x80 on as Meta keys (a UTF-8
  // character could then recall history). They are inserted and shown as
  // typed, and the dialogue rejects them like any other text.
  rl_variable_bind("convert-meta", "off");
  rl_variable_bind("input-meta", "on");
  rl_variable_bind("output-meta", "on");
#endif
  using_history();
}
char* edit_line(const char* prompt) {
  read_error = 0;
  char* line = readline(prompt);
#if GRID_DISTANCE_GNU_READLINE
  // GNU Readline moves to the next line after Enter only when the cursor is
  // not at the start of one: with an empty prompt an empty line would leave
  // no trace. Move on as a plain terminal does (libedit does so itself).
  if (line != nullptr && *prompt == '\0' && *line == '\0') {
    std::FILE* screen = rl_outstream != nullptr ? rl_outstream : stdout;
    std::fputc('\n', screen);
    std::fflush(screen);
  }
#endif
  return line;
}
void save_line(const char* line) { add_history(line); }
void free_line(char* line) { std::free(line); }

// The text typed on an edited line.
std::string typed_line(const char* line) {
  return as_characters ? typed_text::typed_bytes(line) : std::string(line);
}
}  // namespace

#else

namespace {
constexpr bool kHaveEditor = false;
constexpr int read_error = 0;
bool passes_every_byte() { return false; }
void start_editor() {}
char* edit_line(const char*) { return nullptr; }
void save_line(const char*) {}
void free_line(char*) {}
std::string typed_line(const char* line) { return line; }
}  // namespace

#endif

namespace {

// Serves edited lines as a byte stream: each line with its line feed, handed
// out in pieces as the reader asks for them.
class EditedLines {
 public:
  // The prompt to draw with the next line read.
  void set_prompt(std::string_view prompt) { prompt_ = prompt; }

  long read(char* buffer, std::size_t capacity) {
    if (next_ == pending_.size()) {
      char* line = edit_line(prompt_.c_str());
      prompt_.clear();
      if (line == nullptr) {
        if (read_error == 0) return 0;  // Ctrl-D on an empty line
        errno = read_error;
        return -1;
      }
      if (*line != '\0') save_line(line);
      pending_ = typed_line(line);
      pending_.push_back('\n');
      free_line(line);
      next_ = 0;
    }
    const std::size_t n = std::min(capacity, pending_.size() - next_);
    std::memcpy(buffer, pending_.data() + next_, n);
    next_ += n;
    return static_cast<long>(n);
  }

  // Whether part of an edited line is still to be handed out: a read then
  // returns at once, without a prompt.
  bool holds_line() const { return next_ != pending_.size(); }

 private:
  std::string prompt_;
  std::string pending_;
  std::size_t next_ = 0;
};

}  // namespace

Source standard_input() {
#ifdef _WIN32
  if (windows_system::is_console(STDIN_FILENO)) {
    return windows_system::console_input();
  }
  windows_system::read_bytes_as_they_are(STDIN_FILENO);
  Source bytes = fd_source(STDIN_FILENO);
  bytes.terminal = false;  // the NUL device is a character device too
  return bytes;
#endif
  if (!kHaveEditor || !isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) ||
      !passes_every_byte()) {
    return fd_source(STDIN_FILENO);
  }
  static const bool started = (start_editor(), true);
  (void)started;
  auto lines = std::make_shared<EditedLines>();
  Source source;
  source.read = [lines](char* buffer, std::size_t capacity) {
    return lines->read(buffer, capacity);
  };
  source.draw_prompt = [lines](std::string_view prompt) {
    lines->set_prompt(prompt);
  };
  source.terminal = true;
  source.ready = [lines] { return lines->holds_line(); };
  return source;
}
