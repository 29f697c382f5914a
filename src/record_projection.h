#ifndef GRID_DISTANCE_RECORD_PROJECTION_H_
#define GRID_DISTANCE_RECORD_PROJECTION_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fast_lane.h"

// Records whose pair is four of more fields (the program's own seven
// columns, another order, extra columns, numbers in quotes), or members of
// JSON objects, rewritten as four fields in order for the fast lane, which
// reads only those: each line of the input block that is simple enough
// becomes a line of its four fields, and the lane's stop in the projection
// tells how many input lines it took. The first line that is not simple
// ends the projection; the reader reads it, with every rule.

// The pair's member names that a kJson projection looks for, in lower case
// (matched in any case), and what matching keys by masks needs of them,
// worked out once.
struct JsonNames {
  JsonNames() = default;
  explicit JsonNames(const std::string (&lowered)[4]);
  std::string names[4];
  // Those of at most eight bytes as the projection reads a key's first
  // eight, and their lengths (9 for the longer, matched byte by byte).
  uint64_t words[4] = {};
  std::size_t short_length[4] = {};
  bool plain = true;  // no quote, backslash or control byte in them
};

struct Projection {
  // Delimited fields, words between blanks (spaces and tabs), or a flat
  // JSON object on each line: its members numbers, strings without
  // escapes, true, false and null, the four named `names` (in lower case,
  // matched in any case) numbers, each once.
  enum Kind { kFields, kWords, kJson };
  Kind kind = kFields;
  JsonNames json;  // for kJson
  // For kFields; the projection of kWords has blanks, kJson's commas.
  char separator = ',';
  // The fields a line must have: exactly `fields`, or (with `at_least`)
  // `fields` or more.
  std::size_t fields = 4;
  bool at_least = false;
  std::size_t columns[4] = {0, 1, 2, 3};  // x1 y1 x2 y2, 0-based
};

// The lines of an input block projected: their four fields each, in
// `text`, and for each line the end of its projected text and of the input
// line (the line feed's place in both).
class ProjectedLines {
 public:
  // Projects at most `most` whole lines of [begin, end) from `begin`, a
  // line's start or the line feed that ends a line taken before, as
  // `projection` says, up to the first that is not simple: fields split at
  // the separator; a field in quotes holds no quote and no separator, and
  // gives its text without them; a field not in quotes holds no quote.
  void project(const Projection& projection, const char* begin, const char* end,
               std::size_t most);

  // The projected text is followed by kPadding line feeds, which the lane
  // may read (it reads up to kWindow + kReach bytes ahead) but never takes,
  // so that it may take every line.
  static constexpr std::size_t kPadding = 128;

  const char* begin() const { return text_.data(); }
  // The end of the projected lines, and of the padding after them.
  const char* end() const { return text_.data() + size_; }
  const char* padded_end() const { return text_.data() + text_.size(); }
  std::size_t lines() const { return ends_.size(); }
  // The separator between the projected fields.
  char separator() const { return separator_; }
  // The place in the input of the line feed that ends the projected line
  // whose own line feed is at `p` (which the lane stops at).
  const char* input_at(const char* p) const;

 private:
  // A field of a simple line, as the projection gives it.
  struct Field {
    const char* begin;
    const char* end;
  };
  bool split(const char* line, const char* line_end, char separator,
             std::size_t wanted, const char* block_end);
  bool split_bytewise(const char* line, const char* line_end, char separator,
                      std::size_t wanted);
  void split_words(const char* line, const char* line_end, std::size_t wanted);
  static const char* find_line_end(const char* line, const char* end);
  bool compact_members(const char* line, const char* line_end,
                       const char* block_end);
  template <std::size_t kWindows>
  bool compact_in(const char* line, std::size_t size);
  bool members(const char* line, const char* line_end);
  int named_by(const char* key, const char* key_end) const;

  const JsonNames* names_ = nullptr;  // the projection's, while projecting
  uint64_t blanks_seen_ = 0;          // between tokens, by compact_members()

  std::vector<Field> fields_;  // room for the line's first fields
  std::size_t stored_ = 0;     // how many are in it
  std::size_t extra_ = 0;      // and how many more the line has
  char separator_ = ',';
  std::string text_;
  std::size_t size_ = 0;
  std::vector<std::size_t> ends_;        // of each line in text_
  std::vector<const char*> input_ends_;  // of each line in the input
};

static_assert(ProjectedLines::kPadding >=
                  fast_lane::kWindow + fast_lane::kReach,
              "the lane reads the padding, never past it");

#endif  // GRID_DISTANCE_RECORD_PROJECTION_H_
