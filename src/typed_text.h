#ifndef GRID_DISTANCE_TYPED_TEXT_H_
#define GRID_DISTANCE_TYPED_TEXT_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Typed bytes carried through a line editor that keeps characters, not
// bytes (GNU Readline and libedit in a UTF-8 locale), so that every byte
// typed reaches the program as typed. The editor is handed characters:
// valid UTF-8 as it is; each byte that begins no valid character (a
// terminal set to Latin-1, a lone lead byte) as the private-use character
// kRawBytes + byte; and a typed character of that plane's last 256 code
// points, which would read as such a byte, as the pair kMarker and
// kEscaped + its low byte. typed_bytes() turns an edited line back.
namespace typed_text {

inline constexpr uint32_t kRawBytes = 0x10FF00;  // + 0x80..0xFF
inline constexpr uint32_t kMarker = 0x10FF00;    // then kEscaped + low byte
inline constexpr uint32_t kEscaped = 0x10FE00;

// Reads typed bytes (`read_byte` gives one, or -1 at the end or on a
// failure) and gives them as the characters above, one at a time; UTF-8
// whatever the locale.
class Characters {
 public:
  explicit Characters(std::function<int()> read_byte)
      : read_byte_(std::move(read_byte)) {}

  // The next character's code point, or -1 when the bytes end.
  long next();

 private:
  bool pend(int count);

  std::function<int()> read_byte_;
  unsigned char pending_[4] = {};
  int pending_count_ = 0;
  long queued_ = -1;  // the second half of an escaped character
};

// The same, as UTF-8 bytes one at a time: for an editor that reads bytes.
class Bytes {
 public:
  explicit Bytes(std::function<int()> read_byte)
      : characters_(std::move(read_byte)) {}

  // The next byte, or -1 when the typed bytes end.
  int next();

 private:
  Characters characters_;
  unsigned char queue_[4] = {};
  int queued_ = 0;
  int handed_ = 0;
};

// The bytes typed, from a line of the characters above (in UTF-8).
std::string typed_bytes(std::string_view line);

}  // namespace typed_text

#endif  // GRID_DISTANCE_TYPED_TEXT_H_
