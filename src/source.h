#ifndef GRID_DISTANCE_SOURCE_H_
#define GRID_DISTANCE_SOURCE_H_

// The types that tell of a stream of input bytes, shared by the units that
// make sources (input.h, line_editor.h, windows_system.h) and those that
// read them, so that none of those need another's header for them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Fills `buffer` with up to `capacity` bytes; returns how many, 0 at the end
// of input, or -1 on failure with errno set.
using ReadFn = std::function<long(char* buffer, std::size_t capacity)>;

// One stream of input bytes and what error lines call it.
struct Source {
  ReadFn read;
  // In locations and failures: a file name, or "(standard input)".
  std::string name = "(standard input)";
  // `name` is a file's name, shown quoted where it needs it; otherwise a
  // label shown as it is.
  bool file_name = false;
  // Typed at a terminal: the line is on the screen, so errors name no place.
  bool terminal = false;
  // A line editor's: takes the prompt to draw with the line it reads next.
  std::function<void(std::string_view prompt)> draw_prompt;
  // Whether a read now would return without waiting (a regular file, bytes
  // already in a pipe, the rest of an edited line): then the output need not
  // be flushed first, and a line editor is not shown the prompt. Unset: a
  // read may always wait.
  std::function<bool()> ready;
};

// Which file a descriptor leads to: device and inode (volume serial number
// and file index on Windows).
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileId& other) const {
    return device == other.device && inode == other.inode;
  }
};
// The failure of a source that is not read because it is the output file
// itself: reading it would read back what the program writes, without end.
// Not an errno value (those are positive).
inline constexpr int kInputIsOutput = -1;
// The failure of a source that holds a NUL byte in its first block: a binary
// file, not read (see source_filters.h).
inline constexpr int kBinaryFile = -2;

#endif  // GRID_DISTANCE_SOURCE_H_
