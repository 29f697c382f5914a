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
#include <memory>

#include "lane_kernels.h"
#include "retry.h"
#include "windows_system.h"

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
struct OpenedFile {
  int fd = -1;
  bool regular = false;
  bool done = false;
  ~OpenedFile() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

Source fd_source(int fd) {
  Source source;
  source.read = [fd](char* buffer, std::size_t capacity) {
    return read_retrying(fd, buffer, capacity);
  };
  source.terminal = isatty(fd) != 0;
  source.ready = [fd, regular = is_regular(fd)] {
    return fd_ready(fd, regular);
  };
  return source;
}

std::optional<FileId> regular_file_id(int fd) {
#ifdef _WIN32
  return windows_system::file_id(fd);  // st_ino means nothing there
#else
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileId{static_cast<uint64_t>(info.st_dev),
                static_cast<uint64_t>(info.st_ino)};
#endif
}

Source file_source(const std::string& path, std::optional<FileId> output) {
  auto file = std::make_shared<OpenedFile>();
  Source source;
  source.read = [file, path, output](char* buffer,
                                     std::size_t capacity) -> long {
    if (file->done) return 0;
    if (file->fd < 0) {
#ifdef _WIN32
      file->fd = windows_system::open_for_reading(path);
#else
      file->fd =
          retry_interrupted([&] { return ::open(path.c_str(), O_RDONLY); });
#endif
      if (file->fd < 0) {
        file->done = true;
        return -1;
      }
      file->regular = is_regular(file->fd);
      if (output && regular_file_id(file->fd) == output) {
        ::close(file->fd);
        file->fd = -1;
        file->done = true;
        errno = kInputIsOutput;
        return -1;
      }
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
  source.file_name = true;
  // Not yet open: opening may wait (a FIFO), so the output is flushed first.
  source.ready = [file] {
    return file->done || (file->fd >= 0 && fd_ready(file->fd, file->regular));
  };
  return source;
}

Source refused_as_output(Source source) {
  source.read = [](char*, std::size_t) {
    errno = kInputIsOutput;
    return -1L;
  };
  source.ready = [] { return true; };
  return source;
}

Input::Input(std::vector<Source> sources, std::size_t capacity)
    : sources_(std::move(sources)),
      capacity_(std::max(capacity, kMinCapacity)),
      buffer_(capacity_),
      next_(buffer_.get()),
      end_(buffer_.get()),
      counted_(buffer_.get()) {}

Input::Input(Source source, std::size_t capacity)
    : Input(std::vector<Source>{std::move(source)}, capacity) {}

Location Input::location_of(const char* p) {
  if (p < counted_) {  // earlier in the block than asked before: not expected
    p = counted_;
  }
  counted_line_ += fast_lane::kernels::count_equal(counted_, p, '\n');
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
    const long n = read_source(buffer, capacity_);
    if (n == kStopped) break;
    if (n > 0) {
      end_ = buffer + n;
      return true;
    }
    if (n < 0 && failure_hook_) {
      const int error = errno;
      failure_hook_(sources_[current_], error != 0 ? error : EIO);
    }
    if (current_ + 1 == sources_.size()) break;
    ++current_;
    counted_line_ = 1;
  }
  ended_ = true;
  return false;
}

long Input::read_source(char* at, std::size_t capacity) {
  const Source& source = sources_[current_];
  const bool may_wait = !source.ready || !source.ready();
  if (may_wait && wait_hook_ && !wait_hook_(source)) return kStopped;
  return source.read(at, capacity);
}
