#ifndef GRID_DISTANCE_WIDE_TEXT_H_
#define GRID_DISTANCE_WIDE_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// UTF-16, the text of Windows' interfaces (arguments, file names, the
// console), to and from the UTF-8 that the program keeps inside. Written by
// hand rather than with the system's converters, which replace an unpaired
// surrogate with U+FFFD: here it becomes the three bytes UTF-8 would give
// its code point and back again, so that every name Windows can hold comes
// through whole, and is shown as the bytes of no valid character.
namespace wide_text {

// UTF-16 units in, UTF-8 out, a unit at a time: a high surrogate waits for
// the unit after it.
class Utf16Decoder {
 public:
  void unit(uint32_t u, std::string& out);
  // The end of the text: a high surrogate left waiting is written alone.
  void finish(std::string& out);

 private:
  uint32_t high_ = 0;  // a high surrogate waiting; 0 when none is
};

std::string utf8_of(std::u16string_view text);

// The character at the start of `text` when it is valid UTF-8 (no overlong
// form, no surrogate, at most U+10FFFF): its length and code point. Length 0
// when the bytes are no valid character, -1 when `text` ends inside what
// could still become one.
struct Utf8Character {
  int length = 0;
  uint32_t code = 0;
};
Utf8Character decode_utf8(std::string_view text);

// UTF-8 to UTF-16: the three bytes of a surrogate become that unit again,
// and a byte that begins no character U+FFFD.
std::u16string utf16_of(std::string_view text);

// How much of `text` is whole characters: all of it, less an incomplete
// character cut off at its end (whose rest is still to come).
std::size_t whole_characters(std::string_view text);

// Reads up to `capacity` UTF-16 units typed at a console into `units`;
// returns how many, 0 at the end, or -1 with errno set.
using ReadUnitsFn = std::function<long(char16_t* units, std::size_t capacity)>;

// Typed UTF-16 text as UTF-8 bytes, read as a source reads. Ctrl-Z (U+001A)
// ends the input where it is typed, as at any Windows console: what came
// before it is kept.
class TypedUtf16 {
 public:
  explicit TypedUtf16(ReadUnitsFn read) : read_(std::move(read)) {}
  long read(char* buffer, std::size_t capacity);
  // Whether bytes are waiting to be handed out (a read would not wait).
  bool holds_bytes() const { return handed_ < bytes_.size() || ended_; }

 private:
  ReadUnitsFn read_;
  Utf16Decoder decoder_;
  std::string bytes_;  // decoded, handed out from `handed_`
  std::size_t handed_ = 0;
  bool ended_ = false;
};

// Writes up to `count` UTF-16 units somewhere that takes units, not bytes
// (a console); returns how many it took, or -1 with errno set.
using WriteUnitsFn =
    std::function<long(const char16_t* units, std::size_t count)>;

// A write function of UTF-8 text over `write_units`: each line feed becomes
// CR LF, a character cut off at the end of one write is finished by the
// next, at most `chunk` units go to one call, and a call that takes some
// of them is continued; one that takes none is a failure (EIO).
std::function<bool(const char* data, std::size_t size)> units_writer(
    WriteUnitsFn write_units, std::size_t chunk);

}  // namespace wide_text

#endif  // GRID_DISTANCE_WIDE_TEXT_H_
