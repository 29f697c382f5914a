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
  const char separator = projection.separator;
  const std::size_t wanted = *std::max_element(std::begin(projection.columns),
                                               std::end(projection.columns)) +
                             1;
  fields_.resize(wanted);
  const char* line = begin;
  if (line != end && *line == '\n') ++line;  // the end of a line taken
  while (ends_.size() < most) {
    const auto* line_end = static_cast<const char*>(
        std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
    if (line_end == nullptr) break;
    if (!split(line, line_end, separator, wanted, end)) break;
    const std::size_t count = stored_ + extra_;
    if (projection.at_least ? count < projection.fields
                            : count != projection.fields) {
      break;
    }
    // The four fields are at most the line's bytes, with its line feed.
    const std::size_t at = size_;
    if (text_.size() < at + static_cast<std::size_t>(line_end - line) + 1) {
      text_.resize(2 * text_.size() +
                   static_cast<std::size_t>(line_end - line) + kPadding);
    }
    char* out = text_.data() + at;
    for (int k = 0; k < 4; ++k) {
      const Field& f = fields_[projection.columns[k]];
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
      if ((bytes_equal(window, '"') & in_line) != 0)
        return split_quoted(line, line_end, separator, wanted);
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
  return split_quoted(line, line_end, separator, wanted);
}

// split() for any line: one in quotes, or too near the block's end for
// whole windows.
bool ProjectedLines::split_quoted(const char* line, const char* line_end,
                                  char separator, std::size_t wanted) {
  stored_ = 0;
  extra_ = 0;
  const auto size = static_cast<std::size_t>(line_end - line);
  const char* p = line;
  if (std::memchr(line, '"', size) == nullptr) {
    const char* start = p;
    for (; p != line_end; ++p) {
      if (*p != separator) continue;
      fields_[stored_++] = {start, p};
      start = p + 1;
      if (stored_ == wanted) {
        extra_ =
            static_cast<std::size_t>(std::count(start, line_end, separator)) +
            1;
        return true;
      }
    }
    fields_[stored_++] = {start, line_end};
    return true;
  }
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
