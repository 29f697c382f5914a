/*
 * Converts text between UTF-8 and UTF-16 and adapts both directions to streams that deliver it in
 * arbitrary pieces. One lenient decoder serves the whole-string conversion, the strict decoder and
 * the search for a cut-off character, so they agree on what is incomplete and what is bad. Typed
 * input runs through a decoder that may hold one high surrogate between reads, and written output
 * keeps an unfinished UTF-8 tail until the next write.
 */
#include "wide_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "utf8.h"

namespace wide_text {

namespace {
constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kCtrlZ = 0x1A;

bool is_high(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
bool continues(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Like decode_utf8, but also taking the three bytes of a surrogate.
Utf8Character decode_generalised(std::string_view text) {
  // `text` must not be empty: callers check that or pass at least one byte.
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {1, lead};
  int length = 0;
  uint32_t code = 0;
  uint32_t least = 0;
  // C0 and C1 could only start overlong forms, and leads above F4 only code points past U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return {};
  }
  for (int i = 1; i < length; ++i) {
    if (static_cast<std::size_t>(i) == text.size()) return {-1, 0};
    const auto byte = static_cast<unsigned char>(text[i]);
    if (!continues(byte)) return {};
    code = code << 6 | (byte & 0x3F);
    // Fail early on what can no longer become a character in range.
    if (i == 1 && ((length == 3 && code < (least >> 6)) ||
                   (length == 4 && (code < (least >> 12) || code > 0x10F)))) {
      return {};
    }
  }
  if (code < least || code > 0x10FFFF) return {};
  return {length, code};
}
}  // namespace

void Utf16Decoder::unit(uint32_t u, std::string& out) {
  if (high_ != 0) {
    const uint32_t high = high_;
    high_ = 0;
    if (is_low(u)) {
      // D835 DFF7 gives 0x10000 + 0xD400 + 0x3F7 = U+1D7F7.
      append_utf8(out, 0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00));
      return;
    }
    append_utf8(out, high);  // unpaired: its bytes are not valid UTF-8
  }
  // Also reached after an unpaired high surrogate, since `u` may itself begin a pair, as in D800
  // D800 DC00.
  if (is_high(u)) {
    high_ = u;
  } else {
    append_utf8(out, u);
  }
}

void Utf16Decoder::finish(std::string& out) {
  if (high_ != 0) append_utf8(out, high_);
  high_ = 0;
}

std::string utf8_of(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  Utf16Decoder decoder;
  for (const char16_t u : text) decoder.unit(u, out);
  decoder.finish(out);
  return out;
}

Utf8Character decode_utf8(std::string_view text) {
  if (text.empty()) return {-1, 0};
  // ED A0 to ED BF begin a surrogate, which no more bytes make valid.
  if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xED &&
      static_cast<unsigned char>(text[1]) >= 0xA0) {
    return {};
  }
  const Utf8Character c = decode_generalised(text);
  if (c.length > 0 && (is_high(c.code) || is_low(c.code))) return {};
  return c;
}

std::u16string utf16_of(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const Utf8Character c = decode_generalised(text.substr(i));
    if (c.length <= 0) {
      out.push_back(static_cast<char16_t>(kReplacement));
      // Only one byte is skipped, so the bytes after it are tried afresh: E2 88 35 gives U+FFFD
      // twice, then "5".
      ++i;
      continue;
    }
    if (c.code >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c.code - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c.code & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c.code));
    }
    i += static_cast<std::size_t>(c.length);
  }
  return out;
}

std::size_t whole_characters(std::string_view text) {
  // An incomplete character is at most three bytes: look back that far for
  // a lead byte whose character runs past the end.
  const std::size_t size = text.size();
  for (std::size_t back = 1; back <= std::min<std::size_t>(3, size); ++back) {
    const auto byte = static_cast<unsigned char>(text[size - back]);
    if (continues(byte)) continue;
    return decode_generalised(text.substr(size - back)).length < 0 ? size - back
                                                                   : size;
  }
  // Empty text, or a tail of continuation bytes only, which may end a four-byte character but
  // cannot be waiting for more.
  return size;
}

long TypedUtf16::read(char* buffer, std::size_t capacity) {
  // Loops because a read may bring only a high surrogate and so no bytes; returning 0 then would
  // look like the end.
  while (handed_ == bytes_.size() && !ended_) {
    bytes_.clear();
    handed_ = 0;
    char16_t units[1024];
    const long n = read_(units, sizeof units / sizeof units[0]);
    if (n < 0) return -1;
    if (n == 0) ended_ = true;
    for (long i = 0; i < n && !ended_; ++i) {
      if (units[i] == kCtrlZ) {
        ended_ = true;
      } else {
        decoder_.unit(units[i], bytes_);
      }
    }
    if (ended_) decoder_.finish(bytes_);
  }
  const std::size_t n = std::min(capacity, bytes_.size() - handed_);
  std::memcpy(buffer, bytes_.data() + handed_, n);
  handed_ += n;
  return static_cast<long>(n);
}

std::function<bool(const char*, std::size_t)> units_writer(
    WriteUnitsFn write_units, std::size_t chunk) {
  // Shared, so that copies of the returned function continue the same unfinished character.
  auto held = std::make_shared<std::string>();
  return [write_units = std::move(write_units), chunk, held](const char* data,
                                                             std::size_t size) {
    held->append(data, size);
    const std::size_t whole = whole_characters(*held);
    std::u16string text;
    text.reserve(whole + whole / 16);
    for (const char16_t unit : utf16_of({held->data(), whole})) {
      if (unit == u'\n') text.push_back(u'\r');
      text.push_back(unit);
    }
    held->erase(0, whole);
    // A chunk may end between CR and LF; the next call goes on from `at`. Empty text makes no call
    // and succeeds.
    for (std::size_t at = 0; at < text.size();) {
      const long written =
          write_units(text.data() + at, std::min(text.size() - at, chunk));
      if (written <= 0) {
        if (written == 0) errno = EIO;
        return false;
      }
      at += static_cast<std::size_t>(written);
    }
    return true;
  };
}

}  // namespace wide_text
