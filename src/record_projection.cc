#include "record_projection.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "lane_kernels.h"

void ProjectedLines::project(const Projection& projection, const char* begin,
                             const char* end, std::size_t most) {
  size_ = 0;
  ends_.clear();
  input_ends_.clear();
  const bool json = projection.kind == Projection::kJson;
  const char separator = json ? ',' : projection.separator;
  separator_ = separator;
  const std::size_t wanted =
      json ? 4
           : *std::max_element(std::begin(projection.columns),
                               std::end(projection.columns)) +
                 1;
  fields_.resize(wanted);
  for (int k = 0; k < 4; ++k) {
    names_[k] = projection.names[k].data();
    name_length_[k] = projection.names[k].size();
  }
  const char* line = begin;
  if (line != end && *line == '\n') ++line;  // the end of a line taken
  while (ends_.size() < most) {
    const auto* line_end = static_cast<const char*>(
        std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
    if (line_end == nullptr) break;
    if (json) {
      if (!members(line, line_end)) break;
    } else {
      if (!split(line, line_end, separator, wanted, end)) break;
      const std::size_t count = stored_ + extra_;
      if (projection.at_least ? count < projection.fields
                              : count != projection.fields) {
        break;
      }
    }
    static constexpr std::size_t kInOrder[4] = {0, 1, 2, 3};
    const std::size_t* const columns = json ? kInOrder : projection.columns;
    // The four fields are at most the line's bytes, with its line feed.
    const std::size_t at = size_;
    if (text_.size() < at + static_cast<std::size_t>(line_end - line) + 1) {
      text_.resize(2 * text_.size() +
                   static_cast<std::size_t>(line_end - line) + kPadding);
    }
    char* out = text_.data() + at;
    for (int k = 0; k < 4; ++k) {
      const Field& f = fields_[columns[k]];
      const auto n = static_cast<std::size_t>(f.end - f.begin);
      std::memcpy(out, f.begin, n);
      out += n;
      *out++ = separator;
    }
    out[-1] = '\n';
    size_ = static_cast<std::size_t>(out - text_.data());
    ends_.push_back(size_ - 1);
    input_ends_.push_back(line_end);
    line = line_end + 1;
  }
  text_.resize(size_);
  text_.append(kPadding, '\n');
}

namespace {

// The bytes of the 64 at `p` that are `c`, by the vector kernel that every
// build for this processor holds (lane_kernels.h).
uint64_t bytes_equal(const char* p, char c) {
#if GRID_DISTANCE_HAVE_SSE2_KERNEL
  return fast_lane::kernels::sse2::bytes_equal(p, c);
#elif GRID_DISTANCE_HAVE_NEON_KERNEL
  return fast_lane::kernels::neon::bytes_equal(p, c);
#else
  return fast_lane::kernels::portable::bytes_equal(p, c);
#endif
}

// The place of the lowest bit set in `mask`, which is not 0.
int lowest_bit(uint64_t mask) { return __builtin_ctzll(mask); }

}  // namespace

// Splits the line [line, line_end) into its first `wanted` fields, in
// `fields_` (`stored_` of them), and counts the others in `extra_`; false
// when it is not simple. Most lines hold no quote: their fields are the
// spans between separators, found a window of 64 bytes at a time where the
// block holds whole windows.
bool ProjectedLines::split(const char* line, const char* line_end,
                           char separator, std::size_t wanted,
                           const char* block_end) {
  stored_ = 0;
  extra_ = 0;
  static_assert(fast_lane::kernels::kWidth == 64);
  const auto size = static_cast<std::size_t>(line_end - line);
  const std::size_t windows = size / 64 + 1;
  if (static_cast<std::size_t>(block_end - line) >= 64 * windows) {
    // The line in whole windows of the block: its separators and quotes as
    // masks of each window's bytes before the line feed.
    const char* start = line;
    for (std::size_t w = 0; w < windows; ++w) {
      const char* window = line + 64 * w;
      const std::size_t left = size - 64 * w;
      const uint64_t in_line =
          left >= 64 ? ~uint64_t{0} : (uint64_t{1} << left) - 1;
      if ((bytes_equal(window, '"') & in_line) != 0) {
        return split_bytewise(line, line_end, separator, wanted);
      }
      uint64_t separators = bytes_equal(window, separator) & in_line;
      while (separators != 0 && stored_ < wanted) {
        const char* at = window + lowest_bit(separators);
        separators &= separators - 1;
        fields_[stored_++] = {start, at};
        start = at + 1;
      }
      for (; separators != 0; separators &= separators - 1) ++extra_;
    }
    if (stored_ < wanted) {
      fields_[stored_++] = {start, line_end};
    } else {
      ++extra_;  // the field after the last separator
    }
    return true;
  }
  return split_bytewise(line, line_end, separator, wanted);
}

// split() a byte at a time, for any line: one with quotes, or one too near
// the block's end for whole windows.
bool ProjectedLines::split_bytewise(const char* line, const char* line_end,
                                    char separator, std::size_t wanted) {
  stored_ = 0;
  extra_ = 0;
  const char* p = line;
  // A field in quotes ends at its closing quote, which the separator or
  // the line's end follows; it holds no separator and no other quote.
  for (;;) {
    Field field{p, p};
    if (p != line_end && *p == '"') {
      const char* close = static_cast<const char*>(
          std::memchr(p + 1, '"', static_cast<std::size_t>(line_end - p - 1)));
      if (close == nullptr ||
          (close + 1 != line_end && close[1] != separator) ||
          std::memchr(p + 1, separator,
                      static_cast<std::size_t>(close - p - 1)) != nullptr) {
        return false;
      }
      field = {p + 1, close};
      p = close + 1;
    } else {
      while (p != line_end && *p != separator) {
        if (*p == '"') return false;
        ++p;
      }
      field.end = p;
    }
    if (stored_ < wanted) {
      fields_[stored_++] = field;
    } else {
      ++extra_;
    }
    if (p == line_end) return true;
    ++p;  // the separator
  }
}

const char* ProjectedLines::input_at(const char* p) const {
  const auto offset = static_cast<std::size_t>(p - text_.data());
  const auto at = std::lower_bound(ends_.begin(), ends_.end(), offset);
  return input_ends_[static_cast<std::size_t>(at - ends_.begin())];
}

namespace {

bool is_json_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The end of the JSON number at `p`, or null when none is there, as JSON
// has them: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
const char* json_number_end(const char* p, const char* end) {
  if (p != end && *p == '-') ++p;
  if (p == end || !is_digit(*p)) return nullptr;
  if (*p == '0') {
    ++p;
  } else {
    while (p != end && is_digit(*p)) ++p;
  }
  if (p != end && *p == '.') {
    ++p;
    if (p == end || !is_digit(*p)) return nullptr;
    while (p != end && is_digit(*p)) ++p;
  }
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p != end && (*p == '+' || *p == '-')) ++p;
    if (p == end || !is_digit(*p)) return nullptr;
    while (p != end && is_digit(*p)) ++p;
  }
  return p;
}

// The end of the JSON string at `p` (its opening quote), or null when it
// is not one without escapes: bytes from 0x20 up but the quote and the
// backslash, as the parser takes them.
const char* plain_string_end(const char* p, const char* end) {
  for (++p; p != end; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '"') return p + 1;
    if (c == '\\' || c < 0x20) return nullptr;
  }
  return nullptr;
}

// The end of the literal `word` at `p`, or null.
const char* literal_end(const char* p, const char* end, std::string_view word) {
  if (static_cast<std::size_t>(end - p) < word.size() ||
      std::string_view(p, word.size()) != word) {
    return nullptr;
  }
  return p + word.size();
}

}  // namespace

// Which of the names looked for (in lower case) the key [key, key_end) is,
// in any case; -1 for none.
int ProjectedLines::named_by(const char* key, const char* key_end) const {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  const auto length = static_cast<std::size_t>(key_end - key);
  if (length == 0) return -1;
  const char first = lower(key[0]);
  int named = -1;
  for (int k = 0; k < 4; ++k) {
    // Most keys are told apart by their length and first byte.
    if (name_length_[k] != length || names_[k][0] != first) continue;
    std::size_t i = 1;
    while (i < length && lower(key[i]) == names_[k][i]) ++i;
    if (i == length) named = k;
  }
  return named;
}

namespace {}  // namespace

// The four members' numbers of the flat JSON object that the line holds
// alone (blanks around its tokens), in `fields_`; false when the line is
// not such an object, or when one of the four is missing, given twice, or
// not a number, or a key has blanks around it: the reader then reads it
// with every rule.
bool ProjectedLines::members(const char* line, const char* line_end) {
  const char* p = line;
  const auto blanks = [&] {
    while (p != line_end && is_json_blank(*p)) ++p;
  };
  blanks();
  if (p == line_end || *p++ != '{') return false;
  unsigned found = 0;  // a bit for each of the four
  for (;;) {
    blanks();
    if (p == line_end || *p != '"') return false;
    const char* const key = p + 1;
    const char* const key_end = plain_string_end(p, line_end);
    if (key_end == nullptr) return false;
    if (key_end - 1 > key &&
        (is_json_blank(key[0]) || is_json_blank(key_end[-2]))) {
      return false;
    }
    const int named = named_by(key, key_end - 1);
    p = key_end;
    blanks();
    if (p == line_end || *p++ != ':') return false;
    blanks();
    if (p == line_end) return false;
    const char* value_end = nullptr;
    if (*p == '"') {
      if (named >= 0) return false;  // a string where a number is due
      value_end = plain_string_end(p, line_end);
    } else if (*p == 't' || *p == 'f' || *p == 'n') {
      if (named >= 0) return false;
      value_end = *p == 't'   ? literal_end(p, line_end, "true")
                  : *p == 'f' ? literal_end(p, line_end, "false")
                              : literal_end(p, line_end, "null");
    } else {
      value_end = json_number_end(p, line_end);
    }
    if (value_end == nullptr) return false;
    if (named >= 0) {
      if ((found >> named & 1) != 0) return false;  // given twice
      found |= 1u << named;
      fields_[static_cast<std::size_t>(named)] = {p, value_end};
    }
    p = value_end;
    blanks();
    if (p == line_end) return false;
    if (*p == ',') {
      ++p;
      continue;
    }
    if (*p++ != '}') return false;
    blanks();
    return p == line_end && found == 15;
  }
}
