#include "source_filters.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "utf8.h"
#include "wide_text.h"

namespace {

// The reads before a filter. A filter that must read on before it can hand
// out what it has (to tell a mark) holds back the outcome of a read that
// ended or failed meanwhile, and gives it with the next read.
class Upstream {
 public:
  explicit Upstream(ReadFn read) : read_(std::move(read)) {}

  long read(char* buffer, std::size_t capacity) {
    if (!held_) return read_(buffer, capacity);
    const long outcome = *held_;
    held_.reset();
    errno = held_error_;
    return outcome;
  }

  // Keeps an end (0) or failure (-1, with errno) for the next read.
  void hold(long outcome) {
    held_ = outcome;
    held_error_ = errno;
  }
  bool holding() const { return held_.has_value(); }

  // With `n` bytes at `buffer`: reads on after them while `undecided(n)`
  // holds and there is room; an end or failure meanwhile is held back.
  template <typename Undecided>
  long read_while(char* buffer, std::size_t capacity, long n,
                  Undecided undecided) {
    while (n > 0 && static_cast<std::size_t>(n) < capacity && undecided(n)) {
      const long more =
          read_(buffer + n, capacity - static_cast<std::size_t>(n));
      if (more <= 0) {
        hold(more);
        break;
      }
      n += more;
    }
    return n;
  }

 private:
  ReadFn read_;
  std::optional<long> held_;
  int held_error_ = 0;
};

// Whether a read of the source before a filter would not wait.
using Ready = std::function<bool()>;
bool ready_before(const Ready& ready) { return ready && ready(); }

// Wraps `source`'s read with `filter`, an object with read() and ready(),
// which says whether its next read would not wait, given the source's.
template <typename Filter>
Source wrapped(Source source, std::shared_ptr<Filter> filter) {
  source.read = [filter](char* buffer, std::size_t capacity) {
    return filter->read(buffer, capacity);
  };
  source.ready = [filter, ready = std::move(source.ready)] {
    return filter->ready(ready);
  };
  return source;
}

// Whether the `n` bytes at `p` are the first bytes of `mark`.
bool starts(const char* p, long n, std::string_view mark) {
  const auto size = std::min(static_cast<std::size_t>(n), mark.size());
  return std::memcmp(p, mark.data(), size) == 0;
}

constexpr std::string_view kUtf16Little = "\xff\xfe";
constexpr std::string_view kUtf16Big = "\xfe\xff";
constexpr std::string_view kUtf8Mark = "\xef\xbb\xbf";

// Decoded by hand: the C library's converters differ between platforms (and
// MinGW's cannot be relied on), and UTF-16 takes a few lines.
class Utf16Decoder {
 public:
  explicit Utf16Decoder(ReadFn read) : up_(std::move(read)) {}

  long read(char* buffer, std::size_t capacity) {
    if (!started_) {
      started_ = true;
      long n = up_.read(buffer, capacity);
      n = up_.read_while(buffer, capacity, n, [&](long have) {
        return have < 2 && (starts(buffer, have, kUtf16Little) ||
                            starts(buffer, have, kUtf16Big));
      });
      const std::string_view start(buffer, n > 0 ? n : 0);
      if (start.substr(0, 2) != kUtf16Little &&
          start.substr(0, 2) != kUtf16Big) {
        return n;  // not UTF-16: pass everything on as it is
      }
      decoding_ = true;
      big_endian_ = start[0] == '\xfe';
      decode(start.substr(2));
    }
    if (!decoding_) return up_.read(buffer, capacity);
    while (decoded_.size() == handed_) {
      decoded_.clear();
      handed_ = 0;
      if (ended_) return up_.read(buffer, capacity);  // the held outcome
      chunk_.resize(std::max<std::size_t>(capacity, 2));
      const long n = up_.read(chunk_.data(), chunk_.size());
      if (n <= 0) {
        finish();
        up_.hold(n);
        ended_ = true;
      } else {
        decode({chunk_.data(), static_cast<std::size_t>(n)});
      }
    }
    const std::size_t n = std::min(capacity, decoded_.size() - handed_);
    std::memcpy(buffer, decoded_.data() + handed_, n);
    handed_ += n;
    return static_cast<long>(n);
  }

  bool ready(const Ready& before) const {
    return decoded_.size() > handed_ || ended_ || ready_before(before);
  }

 private:
  void decode(std::string_view bytes) {
    for (const char byte : bytes) {
      if (!odd_byte_) {
        odd_byte_ = static_cast<unsigned char>(byte);
        continue;
      }
      const auto first = static_cast<uint32_t>(*odd_byte_);
      const auto second =
          static_cast<uint32_t>(static_cast<unsigned char>(byte));
      odd_byte_.reset();
      units_.unit(big_endian_ ? first << 8 | second : second << 8 | first,
                  decoded_);
    }
  }

  // The end: what is left over is shown, never lost.
  void finish() {
    units_.finish(decoded_);
    if (odd_byte_) append_utf8(decoded_, 0xFFFD);
    odd_byte_.reset();
  }

  Upstream up_;
  bool started_ = false;
  bool decoding_ = false;
  bool big_endian_ = false;
  bool ended_ = false;
  std::optional<unsigned char> odd_byte_;
  wide_text::Utf16Decoder units_;
  std::string chunk_;    // raw bytes of one read
  std::string decoded_;  // UTF-8 not yet handed out from `handed_`
  std::size_t handed_ = 0;
};

class Utf8MarkDropper {
 public:
  explicit Utf8MarkDropper(ReadFn read) : up_(std::move(read)) {}

  long read(char* buffer, std::size_t capacity) {
    if (started_) return up_.read(buffer, capacity);
    long n = up_.read(buffer, capacity);
    if (n <= 0) return n;
    started_ = true;
    n = up_.read_while(buffer, capacity, n, [&](long have) {
      return have < static_cast<long>(kUtf8Mark.size()) &&
             starts(buffer, have, kUtf8Mark);
    });
    if (std::string_view(buffer, static_cast<std::size_t>(n)).substr(0, 3) !=
        kUtf8Mark) {
      return n;
    }
    n -= 3;
    std::memmove(buffer, buffer + 3, static_cast<std::size_t>(n));
    // Nothing but the mark yet: read on (or give the held outcome).
    return n > 0 ? n : up_.read(buffer, capacity);
  }

  bool ready(const Ready& before) const {
    return up_.holding() || ready_before(before);
  }

 private:
  Upstream up_;
  bool started_ = false;
};

// Holds back a Ctrl-Z byte that ends a read, with a line end after it:
// given out before the next bytes when more come, dropped at the end.
class ControlZDropper {
 public:
  explicit ControlZDropper(ReadFn read) : up_(std::move(read)) {}

  long read(char* buffer, std::size_t capacity) {
    if (capacity <= kMostHeld) return up_.read(buffer, capacity);
    for (;;) {
      const std::size_t kept = held_.size();
      const long n = up_.read(buffer + kept, capacity - kept);
      if (n == 0) {
        held_.clear();  // the file's end-of-file byte
        return 0;
      }
      std::memcpy(buffer, held_.data(), kept);
      held_.clear();
      if (n < 0) {
        if (kept == 0) return n;
        up_.hold(n);  // what was held goes out before the failure
        return static_cast<long>(kept);
      }
      auto total = static_cast<std::size_t>(n) + kept;
      const std::size_t tail = control_z_tail(std::string_view(buffer, total));
      held_.assign(buffer + total - tail, tail);
      total -= tail;
      if (total > 0) return static_cast<long>(total);
    }
  }

  bool ready(const Ready& before) const {
    return up_.holding() || ready_before(before);
  }

 private:
  static constexpr std::size_t kMostHeld = 3;  // Ctrl-Z, CR, LF

  // How many of the last bytes of `text` could end the file as Ctrl-Z does:
  // the byte, and an optional line end after it.
  static std::size_t control_z_tail(std::string_view text) {
    for (const std::string_view tail :
         {"\x1a\r\n", "\x1a\n", "\x1a\r", "\x1a"}) {
      if (text.size() >= tail.size() &&
          text.substr(text.size() - tail.size()) == tail) {
        return tail.size();
      }
    }
    return 0;
  }

  Upstream up_;
  std::string held_;
};

class LineEnder {
 public:
  explicit LineEnder(ReadFn read) : up_(std::move(read)) {}

  long read(char* buffer, std::size_t capacity) {
    for (;;) {
      const long n = up_.read(buffer, capacity);
      if (n <= 0) {
        if (!open_line_) return n;
        open_line_ = false;
        up_.hold(n);
        buffer[0] = '\n';
        return 1;
      }
      const long kept = convert(buffer, n);
      if (kept > 0) {
        open_line_ = buffer[kept - 1] != '\n';
        return kept;
      }
      // Only the line feed of a CR LF cut by the reads: read on.
    }
  }

  // After a carriage return the next read may bring nothing but the line
  // feed that completes it, and then read on: so it counts as one that may
  // wait.
  bool ready(const Ready& before) const {
    return up_.holding() || (!after_return_ && ready_before(before));
  }

 private:
  // Turns the line ends in the `n` bytes at `p` into line feeds, in place;
  // returns how many bytes are left.
  long convert(char* p, long n) {
    char* const end = p + n;
    if (!after_return_ &&
        std::memchr(p, '\r', static_cast<std::size_t>(n)) == nullptr) {
      return n;  // the common case: nothing to change
    }
    char* out = p;
    for (const char* in = p; in != end; ++in) {
      if (*in == '\n' && after_return_) {
        after_return_ = false;
        continue;
      }
      after_return_ = *in == '\r';
      *out++ = after_return_ ? '\n' : *in;
    }
    return out - p;
  }

  Upstream up_;
  bool open_line_ = false;     // the last byte handed out was not a line feed
  bool after_return_ = false;  // it was a carriage return
};

// Hands out a source's bytes unless its first read holds a NUL byte, which
// no text has: then that read fails with kBinaryFile, and the source is let
// go (a file closed), never read again.
struct BinaryRefuser {
  ReadFn read;
  Ready ready;
  bool first = true;
};

}  // namespace

Source refuse_binary(Source source) {
  auto state = std::make_shared<BinaryRefuser>();
  state->read = std::move(source.read);
  state->ready = std::move(source.ready);
  source.read = [state](char* buffer, std::size_t capacity) -> long {
    if (!state->read) return 0;
    const long n = state->read(buffer, capacity);
    if (n <= 0 || !state->first) return n;
    state->first = false;
    if (std::memchr(buffer, '\0', static_cast<std::size_t>(n)) == nullptr) {
      return n;
    }
    state->read = nullptr;
    state->ready = nullptr;
    errno = kBinaryFile;
    return -1;
  };
  source.ready = [state] { return !state->read || ready_before(state->ready); };
  return source;
}

Source decode_utf16(Source source) {
  auto filter = std::make_shared<Utf16Decoder>(std::move(source.read));
  return wrapped(std::move(source), filter);
}

Source drop_utf8_mark(Source source) {
  auto filter = std::make_shared<Utf8MarkDropper>(std::move(source.read));
  return wrapped(std::move(source), filter);
}

Source drop_final_control_z(Source source) {
  auto filter = std::make_shared<ControlZDropper>(std::move(source.read));
  return wrapped(std::move(source), filter);
}

Source end_lines(Source source) {
  auto filter = std::make_shared<LineEnder>(std::move(source.read));
  return wrapped(std::move(source), filter);
}

Source filtered(Source source) {
  if (source.terminal) return end_lines(drop_utf8_mark(std::move(source)));
  return refuse_binary(
      end_lines(drop_utf8_mark(decode_utf16(std::move(source)))));
}
