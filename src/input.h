#ifndef GRID_DISTANCE_INPUT_H_
#define GRID_DISTANCE_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Fills `buffer` with up to `capacity` bytes; returns how many, 0 at the end
// of input, or -1 on failure with errno set. `prompt` is the text to show
// while waiting, for a source that draws it itself (a line editor); it is
// given only to a read that waits.
using ReadFn = std::function<long(char* buffer, std::size_t capacity,
                                  std::string_view prompt)>;

// One stream of input bytes and what error lines call it.
struct Source {
  ReadFn read;
  // In locations and failures: a file name, or "(standard input)".
  std::string name = "(standard input)";
  // Typed at a terminal: the line is on the screen, so errors name no place.
  bool terminal = false;
  // Draws the prompt itself when a read waits (a line editor).
  bool shows_prompt = false;
  // Whether a read now would return without waiting (a regular file, bytes
  // already in a pipe, the rest of an edited line): then the output need not
  // be flushed first, and a line editor is not shown the prompt. Unset: a
  // read may always wait.
  std::function<bool()> ready;
};

// A source reading a file descriptor, retrying interrupted reads.
Source fd_source(int fd);

// A source reading the file at `path`, opened when it is first read (so that
// files are opened in turn) and closed at its end. Failing to open it is a
// failed read.
Source file_source(const std::string& path);

// Where a byte of input came from. `source` is null when nothing was read.
struct Location {
  const Source* source = nullptr;
  int64_t line = 0;
};

// Buffered input over one or more sources read in turn as one stream: bytes
// are read in large blocks and scanned from memory. Each source stays apart
// from the next: a UTF-8 byte-order mark at its start is dropped, and its
// end ends its last line (a line feed is supplied when it has none), so that
// no word runs from one source into the next. Before each read that
// may wait the wait hook runs, so that everything written so far is on the
// screen; returning false ends the input instead (the output has failed).
// The reader may hand over a prompt: a source that draws it gets it with the
// first read that waits.
class Input {
 public:
  using WaitHook = std::function<bool()>;
  // Told of a source whose read failed; reading goes on with the next
  // source, if any.
  using FailureHook = std::function<void(const Source& source, int error)>;

  // `sources` holds at least one source; `capacity` is raised to
  // kMinCapacity, which holds a byte-order mark.
  static constexpr std::size_t kMinCapacity = 4;
  explicit Input(std::vector<Source> sources, std::size_t capacity = 1 << 16);
  explicit Input(Source source, std::size_t capacity = 1 << 16);

  void set_wait_hook(WaitHook hook) { wait_hook_ = std::move(hook); }
  void set_failure_hook(FailureHook hook) { failure_hook_ = std::move(hook); }
  bool shows_prompt() const { return source().shows_prompt; }

  // The prompt for the next read that waits on a source that draws it; it
  // stays here until such a read takes it (then it is empty again). `text`
  // must outlive its use.
  void set_prompt(std::string_view text) { prompt_ = text; }
  std::string_view prompt() const { return prompt_; }

  // The next byte, or -1 at the end of input (or after a failed read).
  int peek() { return fill() ? static_cast<unsigned char>(*next_) : -1; }
  // Passes the byte that peek() returned.
  void advance() { ++next_; }

  // For scanning many bytes at once: the unread bytes in the buffer are
  // [cursor(), limit()); skip_to() marks the ones before `p` as read.
  const char* cursor() const { return next_; }
  const char* limit() const { return end_; }
  void skip_to(const char* p) { next_ = p; }
  // Reads more if every buffered byte is read; false at the end of input.
  bool fill() { return next_ != end_ || refill(); }

  // The source and line of the buffered byte at `p`. Each byte is counted
  // once: up to `p` when asked, the rest of a block when it is finished.
  Location location_of(const char* p);
  // The source and line of the last byte read, at the end of input.
  Location end_location() const { return last_; }

  // The source being read (at the end: the last one).
  const Source& source() const { return sources_[current_]; }

  // Sets the line of the next unread byte: a way for tests to count lines
  // beyond what they can feed.
  void set_line(int64_t line) {
    counted_ = next_;
    counted_line_ = line;
  }

 private:
  bool refill();
  // One read of the current source into [at, at + capacity), after the wait
  // hook when it may wait; kStopped when the hook ends the input.
  long read_source(char* at, std::size_t capacity);
  // At a source's start, with `n` bytes read into the buffer: reads on while
  // they could still be a byte-order mark; returns the mark's size, or 0.
  long take_byte_order_mark(long& n);

  static constexpr long kStopped = -2;

  std::vector<Source> sources_;
  std::size_t current_ = 0;
  WaitHook wait_hook_;
  FailureHook failure_hook_;
  std::string_view prompt_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  const char* next_;
  const char* end_;
  // Line counting: the byte at `counted_` (in this block) is on line
  // `counted_line_` of the current source.
  const char* counted_;
  int64_t counted_line_ = 1;
  Location last_;
  bool ended_ = false;
  bool at_source_start_ = true;  // nothing read yet from the current source
  bool open_line_ = false;       // its last byte read was not a line feed
  bool source_over_ = false;     // it has ended: go on to the next
  // A read's outcome (end, failure, stop) that came while a byte-order mark
  // was being told, acted on after the bytes before it.
  std::optional<long> deferred_;
  int deferred_error_ = 0;
};

#endif  // GRID_DISTANCE_INPUT_H_
