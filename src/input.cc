#include "input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if __has_include(<poll.h>)
#include <poll.h>
#define GRID_DISTANCE_HAVE_POLL 1
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "retry.h"

namespace {

// Whether reading `fd` now would not wait: always for a regular file, which
// never blocks; for anything else, when poll() finds input or the end there
// at once. An error or an invalid descriptor counts as "may wait", so that
// the output is flushed before the read that reports it.
bool fd_ready(int fd, bool regular) {
  if (regular) return true;
#ifdef GRID_DISTANCE_HAVE_POLL
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, 0) > 0 &&
         (entry.revents & (POLLERR | POLLNVAL)) == 0 &&
         (entry.revents & (POLLIN | POLLHUP)) != 0;
#else
  (void)fd;
  return false;  // no way to tell: flush before every read
#endif
}

bool is_regular(int fd) {
  struct stat info;
  return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// read(), retried when a signal interrupts it.
long read_retrying(int fd, char* buffer, std::size_t capacity) {
  return static_cast<long>(
      retry_interrupted([&] { return ::read(fd, buffer, capacity); }));
}

// An open file descriptor, closed when the last copy of the source goes.
struct OpenFile {
  int fd = -1;
  bool regular = false;
  bool done = false;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

// The number of line feeds in [p, end). Whole chunks of 16 bytes are
// counted into 16 one-byte counters, up to 255 chunks at a time, a loop of
// fixed shape that compilers turn into vector compares and adds without
// any scalar remainder; the last few bytes one by one.
int64_t count_line_feeds(const char* p, const char* end) {
  constexpr int kChunk = 16;
  int64_t total = 0;
  while (end - p >= kChunk) {
    const auto chunks =
        static_cast<int>(std::min<std::ptrdiff_t>((end - p) / kChunk, 255));
    unsigned char counts[kChunk] = {};
    for (int c = 0; c < chunks; ++c, p += kChunk) {
      for (int i = 0; i < kChunk; ++i) counts[i] += p[i] == '\n';
    }
    for (const unsigned char n : counts) total += n;
  }
  for (; p != end; ++p) total += *p == '\n';
  return total;
}

}  // namespace

Source fd_source(int fd) {
  Source source;
  source.read = [fd](char* buffer, std::size_t capacity, std::string_view) {
    return read_retrying(fd, buffer, capacity);
  };
  source.terminal = isatty(fd) != 0;
  source.ready = [fd, regular = is_regular(fd)] {
    return fd_ready(fd, regular);
  };
  return source;
}

Source file_source(const std::string& path) {
  auto file = std::make_shared<OpenFile>();
  Source source;
  source.read = [file, path](char* buffer, std::size_t capacity,
                             std::string_view) -> long {
    if (file->done) return 0;
    if (file->fd < 0) {
      file->fd =
          retry_interrupted([&] { return ::open(path.c_str(), O_RDONLY); });
      if (file->fd < 0) {
        file->done = true;
        return -1;
      }
      file->regular = is_regular(file->fd);
    }
    const long n = read_retrying(file->fd, buffer, capacity);
    if (n <= 0) {
      const int error = errno;
      ::close(file->fd);
      file->fd = -1;
      file->done = true;
      errno = error;
    }
    return n;
  };
  source.name = path;
  // Not yet open: opening may wait (a FIFO), so the output is flushed first.
  source.ready = [file] {
    return file->done || (file->fd >= 0 && fd_ready(file->fd, file->regular));
  };
  return source;
}

Input::Input(std::vector<Source> sources, std::size_t capacity)
    : sources_(std::move(sources)),
      capacity_(std::max(capacity, kMinCapacity)),
      buffer_(new char[capacity_]),
      next_(buffer_.get()),
      end_(buffer_.get()),
      counted_(buffer_.get()) {}

Input::Input(Source source, std::size_t capacity)
    : Input(std::vector<Source>{std::move(source)}, capacity) {}

Location Input::location_of(const char* p) {
  if (p < counted_) {  // earlier in the block than asked before: not expected
    p = counted_;
  }
  counted_line_ += count_line_feeds(counted_, p);
  counted_ = p;
  return {&sources_[current_], counted_line_};
}

bool Input::refill() {
  if (ended_) return false;
  char* const buffer = buffer_.get();
  if (end_ != buffer) {
    // The whole block is read: keep the place of its last byte, and count
    // the lines it ends.
    last_ = location_of(end_ - 1);
    counted_line_ += end_[-1] == '\n';
    next_ = end_ = counted_ = buffer;
  }
  for (;;) {
    if (source_over_) {
      ++current_;
      counted_line_ = 1;
      at_source_start_ = true;
      source_over_ = false;
    }
    long n;
    int error;
    if (deferred_) {
      n = *deferred_;
      error = deferred_error_;
      deferred_.reset();
    } else {
      n = read_source(buffer, capacity_);
      error = errno;
    }
    if (n == kStopped) {
      ended_ = true;
      return false;
    }
    if (n > 0) {
      const long mark = at_source_start_ ? take_byte_order_mark(n) : 0;
      at_source_start_ = false;
      if (n == mark) continue;  // nothing but the mark so far
      next_ = counted_ = buffer + mark;
      end_ = buffer + n;
      open_line_ = end_[-1] != '\n';
      return true;
    }
    if (n < 0 && failure_hook_) {
      failure_hook_(sources_[current_], error != 0 ? error : EIO);
    }
    if (current_ + 1 == sources_.size()) {
      ended_ = true;
      return false;
    }
    source_over_ = true;
    if (open_line_) {
      // The end of a source ends its last line, so that nothing read from
      // it runs on into the next source.
      open_line_ = false;
      buffer[0] = '\n';
      next_ = counted_ = buffer;
      end_ = buffer + 1;
      return true;
    }
  }
}

long Input::read_source(char* at, std::size_t capacity) {
  const Source& source = sources_[current_];
  const bool may_wait = !source.ready || !source.ready();
  if (may_wait && wait_hook_ && !wait_hook_()) return kStopped;
  std::string_view prompt;
  if (may_wait && source.shows_prompt) std::swap(prompt, prompt_);
  return source.read(at, capacity, prompt);
}

long Input::take_byte_order_mark(long& n) {
  static constexpr char kMark[] = "\xef\xbb\xbf";
  constexpr long kSize = sizeof kMark - 1;
  static_assert(kSize < kMinCapacity);
  char* const buffer = buffer_.get();
  const auto starts_mark = [&] {
    return std::memcmp(buffer, kMark,
                       static_cast<std::size_t>(std::min(n, kSize))) == 0;
  };
  // A read may bring only part of the mark: read on until it can be told.
  while (n < kSize && starts_mark()) {
    const long more =
        read_source(buffer + n, capacity_ - static_cast<std::size_t>(n));
    if (more <= 0) {
      // The end, a failure or a stop: what came is text; the outcome is
      // acted on at the next refill.
      deferred_ = more;
      deferred_error_ = errno;
      return 0;
    }
    n += more;
  }
  return starts_mark() ? kSize : 0;
}
