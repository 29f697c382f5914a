#include "typed_text.h"

#include <cstring>
#include <cwchar>

#include "utf8.h"

namespace typed_text {

// Reads until `count` bytes are pending; false when the bytes end first.
bool Characters::pend(int count) {
  while (pending_count_ < count) {
    const int b = read_byte_();
    if (b < 0) return false;
    pending_[pending_count_++] = static_cast<unsigned char>(b);
  }
  return true;
}

long Characters::next() {
  if (queued_ >= 0) {
    const long c = queued_;
    queued_ = -1;
    return c;
  }
  // A character is decoded by the locale (UTF-8) from up to four bytes; a
  // byte that begins none stands alone, and the bytes after it are read
  // again.
  long c = -1;
  int used = 1;
  for (int count = 1; count <= 4; ++count) {
    if (!pend(count)) {
      if (count == 1) return -1;
      break;  // the end inside a character: its first byte stands alone
    }
    std::mbstate_t state{};
    wchar_t wc = 0;
    const std::size_t n =
        std::mbrtowc(&wc, reinterpret_cast<const char*>(pending_),
                     static_cast<std::size_t>(count), &state);
    if (n == static_cast<std::size_t>(-2)) continue;  // needs another byte
    if (n != static_cast<std::size_t>(-1)) {
      c = static_cast<long>(wc);
      used = count;
    }
    break;
  }
  if (c < 0) {
    c = static_cast<long>(kRawBytes + pending_[0]);
  } else if (c >= static_cast<long>(kMarker) &&
             c <= static_cast<long>(kMarker + 0xFF)) {
    queued_ = static_cast<long>(kEscaped + (static_cast<uint32_t>(c) & 0xFF));
    c = static_cast<long>(kMarker);
  }
  std::memmove(pending_, pending_ + used,
               static_cast<std::size_t>(pending_count_ - used));
  pending_count_ -= used;
  return c;
}

int Bytes::next() {
  if (handed_ == queued_) {
    const long c = characters_.next();
    if (c < 0) return -1;
    std::string bytes;
    append_utf8(bytes, static_cast<uint32_t>(c));
    std::memcpy(queue_, bytes.data(), bytes.size());
    queued_ = static_cast<int>(bytes.size());
    handed_ = 0;
  }
  return queue_[handed_++];
}

std::string typed_bytes(std::string_view line) {
  // Decoded by hand: the line is UTF-8 written by the editor, and the
  // characters of interest are four bytes each, F4 8F B8..BF xx.
  auto code_at = [&line](std::size_t i) -> long {
    if (i + 4 > line.size()) return -1;
    const auto* u = reinterpret_cast<const unsigned char*>(line.data() + i);
    if (u[0] != 0xF4 || u[1] != 0x8F || (u[2] & 0xC0) != 0x80 ||
        (u[3] & 0xC0) != 0x80) {
      return -1;
    }
    return static_cast<long>(0x10F000 + ((u[2] & 0x3Fu) << 6) + (u[3] & 0x3Fu));
  };
  std::string bytes;
  std::size_t i = 0;
  while (i < line.size()) {
    const long c = code_at(i);
    const long after = c == static_cast<long>(kMarker) ? code_at(i + 4) : -1;
    if (after >= static_cast<long>(kEscaped) &&
        after <= static_cast<long>(kEscaped + 0xFF)) {
      append_utf8(bytes, kMarker + static_cast<uint32_t>(after - kEscaped));
      i += 8;
    } else if (c >= static_cast<long>(kRawBytes + 0x80) &&
               c <= static_cast<long>(kRawBytes + 0xFF)) {
      bytes += static_cast<char>(c - static_cast<long>(kRawBytes));
      i += 4;
    } else {
      bytes += line[i++];
    }
  }
  return bytes;
}

}  // namespace typed_text
