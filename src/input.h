#ifndef GRID_DISTANCE_INPUT_H_
#define GRID_DISTANCE_INPUT_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Fills `buffer` with up to `capacity` bytes; returns how many, 0 at the end
// of input, or -1 on failure with errno set. `prompt` is the unfinished line
// of output on the screen, for a source that draws it itself (a line editor).
using ReadFn = std::function<long(char* buffer, std::size_t capacity,
                                  std::string_view prompt)>;

// Where input comes from. A source that shows the prompt itself is handed the
// unfinished output line instead of having it written before each wait.
struct Source {
  ReadFn read;
  bool shows_prompt = false;
};

// A source reading a file descriptor, retrying interrupted reads.
Source fd_source(int fd);

// Buffered input: bytes are read from the source in large blocks and scanned
// from memory. Before each read, which may block, the wait hook runs so that
// everything written so far is on the screen; it sets the prompt text, and
// returning false ends the input instead (the output has failed).
class Input {
 public:
  static constexpr std::size_t kPadding = 16;

  using WaitHook = std::function<bool(std::string& prompt)>;

  explicit Input(Source source, std::size_t capacity = 1 << 16);

  void set_wait_hook(WaitHook hook) { wait_hook_ = std::move(hook); }
  bool shows_prompt() const { return source_.shows_prompt; }

  // The next byte, or -1 at the end of input (or after a failed read).
  int peek() { return fill() ? static_cast<unsigned char>(*next_) : -1; }
  // Passes the byte that peek() returned.
  void advance() { ++next_; }

  // For scanning many bytes at once: the unread bytes in the buffer are
  // [cursor(), limit()); skip_to() marks the ones before `p` as read. The
  // kPadding bytes after limit() are readable and hold zeros, so that sixteen
  // bytes may be loaded at any position before limit().
  const char* cursor() const { return next_; }
  const char* limit() const { return end_; }
  void skip_to(const char* p) { next_ = p; }
  // Reads more if every buffered byte is read; false at the end of input.
  bool fill() { return next_ != end_ || refill(); }

  // The errno of a failed read, or 0.
  int error() const { return error_; }

 private:
  bool refill();

  Source source_;
  WaitHook wait_hook_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  const char* next_;
  const char* end_;
  bool ended_ = false;
  int error_ = 0;
};

#endif  // GRID_DISTANCE_INPUT_H_
