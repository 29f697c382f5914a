#ifndef GRID_DISTANCE_INPUT_H_
#define GRID_DISTANCE_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "large_buffer.h"
#include "source.h"

// A source reading a file descriptor, retrying interrupted reads.
Source fd_source(int fd);

// Which file a descriptor leads to, where the system can tell: for regular
// files, whose reading and writing can meet.
std::optional<FileId> regular_file_id(int fd);

// A source reading the file at `path`, opened when it is first read (so that
// files are opened in turn) and closed at its end. Failing to open it is a
// failed read, and so is finding that it is the file `output`.
Source file_source(const std::string& path,
                   std::optional<FileId> output = std::nullopt);

// `source`, refused: its first read fails with kInputIsOutput.
Source refused_as_output(Source source);

// Where a byte of input came from. `source` is null when nothing was read.
struct Location {
  const Source* source = nullptr;
  int64_t line = 0;
};

// Buffered input over one or more sources read in turn as one stream: bytes
// are read in large blocks and scanned from memory. The sources are read as
// given: the program passes each through the filters of source_filters.h
// (UTF-16, byte-order mark, line ends, binary files) when it makes them, so
// that every line here ends in a line feed and no word runs from one source
// into the next. Before each read that may wait the wait hook
// runs, so that everything written so far is on the screen; returning false
// ends the input instead (the output has failed).
class Input {
 public:
  using WaitHook = std::function<bool(const Source& source)>;
  // Told of a source whose read failed; reading goes on with the next
  // source, if any.
  using FailureHook = std::function<void(const Source& source, int error)>;

  // `sources` holds at least one source; `capacity` is raised to
  // kMinCapacity, which holds a byte-order mark to be told.
  static constexpr std::size_t kMinCapacity = 4;
  explicit Input(std::vector<Source> sources, std::size_t capacity = 1 << 16);
  explicit Input(Source source, std::size_t capacity = 1 << 16);

  void set_wait_hook(WaitHook hook) { wait_hook_ = std::move(hook); }
  void set_failure_hook(FailureHook hook) { failure_hook_ = std::move(hook); }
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

  static constexpr long kStopped = -2;

  std::vector<Source> sources_;
  std::size_t current_ = 0;
  WaitHook wait_hook_;
  FailureHook failure_hook_;
  std::size_t capacity_;
  LargeBuffer buffer_;
  const char* next_;
  const char* end_;
  // Line counting: the byte at `counted_` (in this block) is on line
  // `counted_line_` of the current source.
  const char* counted_;
  int64_t counted_line_ = 1;
  Location last_;
  bool ended_ = false;
};

#endif  // GRID_DISTANCE_INPUT_H_
