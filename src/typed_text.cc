#include "typed_text.h"

#include <algorithm>
#include <cstring>

#include "utf8.h"
#include "wide_text.h"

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
  // A UTF-8 character is decoded from up to four bytes; a byte that begins
  // none stands alone, and the bytes after it are read again.
  long c = -1;
  int used = 1;
  for (int count = 1; count <= 4; ++count) {
    if (!pend(count)) {
      if (count == 1) return -1;
      break;  // the end inside a character: its first byte stands alone
    }
    const wide_text::Utf8Character d =
        wide_text::decode_utf8({reinterpret_cast<const char*>(pending_),
                                static_cast<std::size_t>(count)});
    if (d.length < 0) continue;  // needs another byte
    if (d.length > 0) {
      c = static_cast<long>(d.code);
      used = d.length;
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
  // The code point of the character at `i`, -1 for none; the characters
  // of interest are all four bytes long.
  auto code_at = [&line](std::size_t i) -> long {
    const wide_text::Utf8Character d =
        wide_text::decode_utf8(line.substr(std::min(i, line.size())));
    return d.length > 0 ? static_cast<long>(d.code) : -1;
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
