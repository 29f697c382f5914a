/*
 * Gathers text in a fixed buffer and hands it to a write function in blocks when the buffer fills,
 * on flush() or at close(). Bytes leave only through emit(), which keeps the first error in error_
 * and writes nothing after it. The free functions build write and close functions for a descriptor
 * and pick a piece size from its pipe capacity.
 */
#include "output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "retry.h"

WriteFn complete_writer(WriteSomeFn write_some) {
  return [write_some = std::move(write_some)](const char* data,
                                              std::size_t size) {
    while (size > 0) {
      // The lambda sees data and size by reference, so each turn offers only the rest: 10 bytes
      // taken 3 at a time go as 10, 7, 4, 1.
      const long n = retry_interrupted([&] { return write_some(data, size); });
      if (n < 0) return false;
      if (n == 0) {
        errno = ENOSPC;
        return false;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  };
}

WriteFn fd_writer(int fd) {
  return complete_writer([fd](const char* data, std::size_t size) {
    return static_cast<long>(::write(fd, data, size));
  });
}

CloseFn fd_closer(int fd) {
  // An interrupted close() has closed the descriptor all the same on Linux,
  // and trying again could close one opened since.
  return [fd] { return ::close(fd) == 0 || errno == EINTR; };
}

std::size_t output_piece_size(int fd) {
#if defined(F_SETPIPE_SZ) && defined(F_GETPIPE_SZ)
  struct stat info;
  if (::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode)) {
    // Ask for kMaxPiece unless the pipe is that large already, and keep
    // whatever the system grants (the limit for users is in
    // /proc/sys/fs/pipe-max-size).
    int size = ::fcntl(fd, F_GETPIPE_SZ);
    if (size > 0 && static_cast<std::size_t>(size) < kMaxPiece) {
      ::fcntl(fd, F_SETPIPE_SZ, static_cast<int>(kMaxPiece));
      size = ::fcntl(fd, F_GETPIPE_SZ);
    }
    // A pipe left at 65536 bytes gives pieces of 65536; one of 1 MiB is capped at 262144.
    if (size > 0) return std::min(static_cast<std::size_t>(size), kMaxPiece);
  }
#else
  (void)fd;
#endif
  return kMaxPiece;
}

Output::Output(WriteFn write, std::size_t capacity, CloseFn close)
    : write_(std::move(write)),
      close_(std::move(close)),
      buffer_(std::max(capacity, kMaxReserve)),
      end_(buffer_.get()),
      limit_(buffer_.get() + std::max(capacity, kMaxReserve)) {}

void Output::write_in_pieces(std::string_view text) {
  while (!text.empty()) {
    // flush() empties the buffer even when writing fails, so n is at least 1 and the loop ends.
    if (end_ == limit_) flush();
    const std::size_t n =
        std::min(text.size(), static_cast<std::size_t>(limit_ - end_));
    std::memcpy(end_, text.data(), n);
    end_ += n;
    text.remove_prefix(n);
  }
}

bool Output::emit(const char* data, std::size_t size) {
  if (earlier_ != nullptr && size > 0) earlier_->flush();
  if (error_ == 0 && size > 0) {
    if (write_(data, size)) {
      last_ = data[size - 1];
    } else {
      // Zero in error_ means no failure, so an unset errno is stored as EIO.
      error_ = errno != 0 ? errno : EIO;
    }
  }
  return error_ == 0;
}

bool Output::flush() {
  const bool ok =
      emit(buffer_.get(), static_cast<std::size_t>(end_ - buffer_.get()));
  end_ = buffer_.get();
  return ok;
}

bool Output::close() {
  flush();
  // A moved-from std::function has an unspecified value, so close_ is also set to null: a second
  // close() then has nothing to call.
  CloseFn close = std::move(close_);
  close_ = nullptr;
  if (error_ == 0 && close && !close()) error_ = errno != 0 ? errno : EIO;
  return error_ == 0;
}
