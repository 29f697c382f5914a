#ifndef GRID_DISTANCE_OUTPUT_H_
#define GRID_DISTANCE_OUTPUT_H_

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "large_buffer.h"

// Writes `size` bytes somewhere; returns false on failure with errno set.
using WriteFn = std::function<bool(const char* data, std::size_t size)>;

// Writes some of `size` bytes; returns how many, or -1 with errno set.
using WriteSomeFn = std::function<long(const char* data, std::size_t size)>;

// A write function over `write_some` that writes everything: short and
// interrupted writes are continued, and a write that takes nothing is a
// failure (ENOSPC), not a reason to try forever.
WriteFn complete_writer(WriteSomeFn write_some);

// A write function for a file descriptor, as complete_writer.
WriteFn fd_writer(int fd);

// Ends an output once everything is written; returns false with errno set
// when what was written could not be kept (a network file system reports a
// delayed write error only here).
using CloseFn = std::function<bool()>;

// Closes a file descriptor.
CloseFn fd_closer(int fd);

// The size of the pieces to write to `fd` in, at most kMaxPiece. A pipe is
// first enlarged towards kMaxPiece as far as the system allows (where it can
// be, on Linux; never shrunk), and written a pipe-full at a time: the reader
// then wakes once per piece instead of once per 64 KiB. Anything else gets
// kMaxPiece pieces. A quarter of a MiB: large enough that a system call
// carries thousands of cycles, small enough that the input block and the
// output buffer stay in a core's own cache together.
inline constexpr std::size_t kMaxPiece = std::size_t{1} << 18;
std::size_t output_piece_size(int fd);

// Buffered output: text is assembled in memory and handed to the write
// function in large blocks, when the buffer fills or on flush(). After a
// failed write the rest is discarded and failed() stays true.
class Output {
 public:
  // The most that one reserve() may ask for; smaller capacities are raised.
  static constexpr std::size_t kMaxReserve = 256;

  explicit Output(WriteFn write, std::size_t capacity = 1 << 16,
                  CloseFn close = nullptr);

  // Room to write in place: [begin, end) of the buffer, at least `size`
  // bytes (at most kMaxReserve), flushing first when less is left. Finish
  // with commit() at the end of what was written.
  struct Room {
    char* begin;
    char* end;
  };
  Room room(std::size_t size) {
    if (static_cast<std::size_t>(limit_ - end_) < size) flush();
    return {end_, limit_};
  }
  char* reserve(std::size_t size) { return room(size).begin; }
  void commit(char* end) { end_ = end; }

  void write(std::string_view text) {
    if (text.empty()) return;  // its data may be null, which memcpy forbids
    if (text.size() <= static_cast<std::size_t>(limit_ - end_)) {
      std::memcpy(end_, text.data(), text.size());
      end_ += text.size();
    } else {
      write_in_pieces(text);
    }
  }

  // Hands everything buffered to the write function.
  bool flush();
  // Flushes, then ends the output with the close function, once: a failure
  // there is a failed output too. Returns whether everything was kept.
  bool close();

  // Whether everything handed to the write function so far ends with a line
  // feed (or nothing was): the screen is at the start of a line.
  bool at_line_start() const { return last_ == '\n'; }
  // Notes that the screen's line was ended by other means: a terminal
  // echoing the line feed that ends a typed line.
  void line_ended_elsewhere() { last_ = '\n'; }

  bool failed() const { return error_ != 0; }
  int error() const { return error_; }

  // Another output that reaches the same place, whose bytes were buffered
  // before any this one buffers: it is flushed before this one hands bytes
  // to its write function, so that the place gets both in order. Null for
  // none.
  void set_earlier(Output* earlier) { earlier_ = earlier; }

 private:
  void write_in_pieces(std::string_view text);
  bool emit(const char* data, std::size_t size);

  WriteFn write_;
  CloseFn close_;
  LargeBuffer buffer_;
  char* end_;
  char* limit_;
  int error_ = 0;
  char last_ = '\n';
  Output* earlier_ = nullptr;
};

#endif  // GRID_DISTANCE_OUTPUT_H_
