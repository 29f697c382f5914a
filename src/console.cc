#include "console.h"

void Console::ask(std::string_view line_end, std::string_view text) {
  out_.write(line_end);
  pending_ = text;
}

bool Console::before_wait(const Source& source) {
  if (source.draw_prompt) {
    source.draw_prompt(pending_);
    pending_ = {};
  } else {
    settle();
  }
  const bool flushed = out_.flush();
  // A terminal echoes the line feed that ends the line typed next.
  if (source.terminal) out_.line_ended_elsewhere();
  return flushed;
}

void Console::settle() {
  out_.write(pending_);
  pending_ = {};
}
