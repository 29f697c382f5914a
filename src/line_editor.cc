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

#if !GRID_DISTANCE_GNU_READLINE
// libedit would decode typed bytes itself and drop those that are not valid
// UTF-8 (a terminal set to Latin-1, pasted binary). It is handed whole
// characters by getc_characters() instead: valid UTF-8 decoded there, and
// each other byte as the private-use code point kRawByte + byte, which the
// line comes back with (encoded as UTF-8) and typed_text() turns back into
// that byte.
constexpr uint32_t kRawByte = 0x10FF00;

// Bytes read from the terminal and not yet handed over: at most one
// character's worth.
unsigned char pending_bytes[4];
int pending_count = 0;

// Reads until `count` bytes are pending; false at the end or on a failure.
bool pend(int count) {
  while (pending_count < count) {
    const long n = retry_interrupted(
        [] { return ::read(STDIN_FILENO, pending_bytes + pending_count, 1); });
    if (n < 0) read_error = errno;
    if (n <= 0) return false;
    ++pending_count;
  }
  return true;
}

void drop_pending(int count) {
  std::memmove(pending_bytes, pending_bytes + count,
               static_cast<std::size_t>(pending_count - count));
  pending_count -= count;
}

// The next typed character for libedit: decoded by the locale (UTF-8), or
// a byte that begins no valid character, as kRawByte + byte.
int getc_characters(std::FILE*) {
  for (int count = 1; count <= 4; ++count) {
    if (!pend(count)) {
      if (count == 1) return EOF;
      break;  // the end inside a character: its first byte stands alone
    }
    std::mbstate_t state{};
    wchar_t wc = 0;
    const std::size_t n =
        std::mbrtowc(&wc, reinterpret_cast<const char*>(pending_bytes),
                     static_cast<std::size_t>(count), &state);
    if (n == static_cast<std::size_t>(-2)) continue;  // needs another byte
    if (n == static_cast<std::size_t>(-1)) break;
    drop_pending(count);
    return static_cast<int>(wc);
  }
  const unsigned char lead = pending_bytes[0];
  drop_pending(1);
  return static_cast<int>(kRawByte + lead);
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
#endif

void start_editor() {
  rl_readline_name = "grid-distance";
#if !GRID_DISTANCE_GNU_READLINE
  rl_getc_function = getc_characters;
#endif
  rl_initialize();
#if GRID_DISTANCE_GNU_READLINE
  rl_getc_function = getc_noting_errors;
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
std::string typed_text(const char* line) {
#if GRID_DISTANCE_GNU_READLINE
  return line;
#else
  // kRawByte + b for b from 0x80 on is F4 8F BE or BF, then a continuation.
  std::string text;
  for (const char* p = line; *p != '\0'; ++p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    if (u[0] == 0xF4 && u[1] == 0x8F && (u[2] == 0xBE || u[2] == 0xBF) &&
        (u[3] & 0xC0) == 0x80) {
      text.push_back(
          static_cast<char>(0x80 + ((u[2] - 0xBE) << 6) + (u[3] & 0x3F)));
      p += 3;
    } else {
      text.push_back(*p);
    }
  }
  return text;
#endif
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
std::string typed_text(const char* line) { return line; }
}  // namespace

#endif

namespace {

// Serves edited lines as a byte stream: each line with its line feed, handed
// out in pieces as the reader asks for them.
class EditedLines {
 public:
  long read(char* buffer, std::size_t capacity, std::string_view prompt) {
    if (next_ == pending_.size()) {
      char* line = edit_line(std::string(prompt).c_str());
      if (line == nullptr) {
        if (read_error == 0) return 0;  // Ctrl-D on an empty line
        errno = read_error;
        return -1;
      }
      if (*line != '\0') save_line(line);
      pending_ = typed_text(line);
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
  std::string pending_;
  std::size_t next_ = 0;
};

}  // namespace

Source standard_input() {
  if (!kHaveEditor || !isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) ||
      !passes_every_byte()) {
    return fd_source(STDIN_FILENO);
  }
  static const bool started = (start_editor(), true);
  (void)started;
  auto lines = std::make_shared<EditedLines>();
  Source source;
  source.read = [lines](char* buffer, std::size_t capacity,
                        std::string_view prompt) {
    return lines->read(buffer, capacity, prompt);
  };
  source.terminal = true;
  source.shows_prompt = true;
  source.ready = [lines] { return lines->holds_line(); };
  return source;
}
