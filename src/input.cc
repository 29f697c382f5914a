#include "input.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

Source fd_source(int fd) {
  return Source{[fd](char* buffer, std::size_t capacity, std::string_view) {
    for (;;) {
      const ssize_t n = ::read(fd, buffer, capacity);
      if (n >= 0 || errno != EINTR) return static_cast<long>(n);
    }
  }};
}

Input::Input(Source source, std::size_t capacity)
    : source_(std::move(source)),
      buffer_(new char[capacity + kPadding]()),
      capacity_(capacity),
      next_(buffer_.get()),
      end_(buffer_.get()) {}

bool Input::refill() {
  if (ended_) return false;
  std::string prompt;
  if (wait_hook_ && !wait_hook_(prompt)) {
    ended_ = true;
    return false;
  }
  const long n = source_.read(buffer_.get(), capacity_, prompt);
  if (n <= 0) {
    if (n < 0) error_ = errno != 0 ? errno : EIO;
    ended_ = true;
    return false;
  }
  next_ = buffer_.get();
  end_ = next_ + n;
  std::memset(buffer_.get() + n, 0, kPadding);
  return true;
}
