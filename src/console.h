#ifndef GRID_DISTANCE_CONSOLE_H_
#define GRID_DISTANCE_CONSOLE_H_

#include <string_view>

#include "input.h"
#include "output.h"

// The prompts' way to the user. The dialogue asks for a prompt before it
// reads a point; the prompt is shown before the first read that may wait (a
// line editor draws it with the line it reads; otherwise it is written to
// the output, which is flushed), or, when no read waits because the answer
// is in already, written in its place before anything written after it.
class Console {
 public:
  explicit Console(Output& out) : out_(out) {}

  // The prompt for the next read: `line_end` ends the line before it at
  // once, `text` waits to be shown. Both must outlive their use.
  void ask(std::string_view line_end, std::string_view text);

  // Before a read of `source` that may wait: the prompt is shown and
  // everything written so far flushed. False when the output has failed.
  bool before_wait(const Source& source);

  // Writes the prompt that no wait has shown.
  void settle();

 private:
  Output& out_;
  std::string_view pending_;
};

#endif  // GRID_DISTANCE_CONSOLE_H_
