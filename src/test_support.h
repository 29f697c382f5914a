#ifndef GRID_DISTANCE_TEST_SUPPORT_H_
#define GRID_DISTANCE_TEST_SUPPORT_H_

// In-memory ends for driving the input and output units in tests.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "input.h"
#include "output.h"
#include "record_reader.h"
#include "source_filters.h"

// Serves `data` in pieces of at most `piece` bytes, then the end of input.
// With `prompts`, it draws prompts as a line editor does: each one handed to
// it is recorded.
inline Source memory_source(std::string data, std::size_t piece = 1 << 20,
                            std::vector<std::string>* prompts = nullptr) {
  auto rest = std::make_shared<std::string>(std::move(data));
  Source source;
  source.read = [rest, piece](char* buffer, std::size_t capacity) {
    const std::size_t n = std::min({rest->size(), capacity, piece});
    std::memcpy(buffer, rest->data(), n);
    rest->erase(0, n);
    return static_cast<long>(n);
  };
  if (prompts != nullptr) {
    source.draw_prompt = [prompts](std::string_view prompt) {
      prompts->emplace_back(prompt);
    };
  }
  return source;
}

// A source that behaves like a line editor on a terminal: a read that finds
// no part of a line left waits, draws its prompt and the next of `lines` (as
// typed, with the echoed line feed) on `screen`, and then hands the line out
// in pieces as asked; after the last line it draws the prompt and ends.
inline Source edited_lines_source(std::vector<std::string> lines,
                                  std::string& screen) {
  struct State {
    std::vector<std::string> lines;
    std::size_t next_line = 0;
    std::string pending;
    std::string prompt;  // to draw with the next line
  };
  auto state = std::make_shared<State>();
  state->lines = std::move(lines);
  Source source;
  source.draw_prompt = [state](std::string_view prompt) {
    state->prompt = prompt;
  };
  source.read = [state, &screen](char* buffer, std::size_t capacity) {
    if (state->pending.empty()) {
      screen += state->prompt;
      state->prompt.clear();
      if (state->next_line == state->lines.size()) return 0L;
      state->pending = state->lines[state->next_line++] + "\n";
      screen += state->pending;
    }
    const std::size_t n = std::min(capacity, state->pending.size());
    std::memcpy(buffer, state->pending.data(), n);
    state->pending.erase(0, n);
    return static_cast<long>(n);
  };
  source.terminal = true;
  source.ready = [state] { return !state->pending.empty(); };
  return source;
}

// A source made of a read function alone.
inline Source reading(ReadFn read) {
  Source source;
  source.read = std::move(read);
  return source;
}

// Appends everything written to `text`.
inline WriteFn string_writer(std::string& text) {
  return [&text](const char* data, std::size_t size) {
    text.append(data, size);
    return true;
  };
}

// Reads `sources` (named a, b, ..., each filtered as the program filters
// it, in pieces of `piece` bytes through blocks of `capacity`) with
// `reader` to the end: each pair as "x1,y1,x2,y2", each rejected record as
// its error line's text.
inline std::vector<std::string> read_records(
    RecordReader& reader, const std::vector<std::string>& sources,
    std::size_t piece = 1 << 20, std::size_t capacity = 1 << 16,
    bool terminal = false) {
  std::vector<Source> filtered_sources;
  for (std::size_t k = 0; k < sources.size(); ++k) {
    Source source = memory_source(sources[k], piece);
    source.name = std::string(1, static_cast<char>('a' + k));
    source.terminal = terminal;
    filtered_sources.push_back(filtered(std::move(source)));
  }
  Input in(std::move(filtered_sources), capacity);
  std::vector<std::string> seen;
  for (;;) {
    const RecordRead read = reader.read(in);
    if (read.status == RecordRead::kEnd) return seen;
    if (read.status == RecordRead::kRejected) {
      seen.push_back(record_rejected_message(read, {}));
      continue;
    }
    std::string pair;
    for (const int32_t value : read.values) {
      pair += (pair.empty() ? "" : ",") + std::to_string(value);
    }
    seen.push_back(pair);
  }
}

#endif  // GRID_DISTANCE_TEST_SUPPORT_H_
