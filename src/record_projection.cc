#include "record_projection.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "lane_kernels.h"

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

// A blank between words, fields' text and JSON tokens: a space or a tab.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The place of the lowest bit set in `mask`, which is not 0.
int lowest_bit(uint64_t mask) { return __builtin_ctzll(mask); }

// The first `length` bytes (at most 8) of the word read at `p` (as
// fast_lane::kernels::load8 reads), the others 0, with A to Z in lower case.
uint64_t lower_word(const char* p, std::size_t length) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHigh = 0x80 * kOnes;
  uint64_t word = fast_lane::kernels::load8(p);
  if (length < 8) word &= (uint64_t{1} << (8 * length)) - 1;
  // Each byte's high bit: set where the byte, below 0x80, is from 'A' up
  // and not above 'Z'.
  const uint64_t low = word & ~kHigh;
  const uint64_t from_a = low + (0x80 - 'A') * kOnes;
  const uint64_t above_z = low + (0x7f - 'Z') * kOnes;
  const uint64_t upper = from_a & ~above_z & ~word & kHigh;
  return word | upper >> 2;
}

// A line's bytes of one kind, in its first kWindows windows: byte i is bit
// i % 64 of word i / 64.
template <std::size_t kWindows>
struct Mask {
  uint64_t word[kWindows] = {};
  bool has(std::size_t i) const { return (word[i / 64] >> (i % 64)) & 1; }
  // The first byte of the kind at `from` or after, or 64 * kWindows for
  // none.
  std::size_t next(std::size_t from) const {
    for (std::size_t w = from / 64; w < kWindows; ++w) {
      const uint64_t bits =
          w == from / 64 ? word[w] & (~uint64_t{0} << (from % 64)) : word[w];
      if (bits != 0) return 64 * w + static_cast<std::size_t>(lowest_bit(bits));
    }
    return 64 * kWindows;
  }
};

// The bytes of the 64 at `p` below 0x20, eight at a time: in each word, a
// byte's high bit is set by the subtraction where it is below 0x20 (and
// may be set above such a byte, by the borrow, never elsewhere).
uint64_t control_bytes(const char* p) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  uint64_t controls = 0;
  for (std::size_t k = 0; k < 8; ++k) {
    const uint64_t word = fast_lane::kernels::load8(p + 8 * k);
    const uint64_t high = (word - 0x20 * kOnes) & ~word & 0x80 * kOnes;
    controls |= fast_lane::kernels::portable::gather(high) << (8 * k);
  }
  return controls;
}

// For each bit of `mask`, the parity of the bits set up to it and with it:
// of a mask of quotes, the bytes from an opening quote up to its closing
// one.
uint64_t running_parity(uint64_t mask) {
  for (int shift = 1; shift < 64; shift *= 2) mask ^= mask << shift;
  return mask;
}

}  // namespace

JsonNames::JsonNames(const std::string (&lowered)[4]) {
  for (int k = 0; k < 4; ++k) {
    names[k] = lowered[k];
    const bool short_name = names[k].size() <= 8;
    char padded[8] = {};
    std::memcpy(padded, names[k].data(), short_name ? names[k].size() : 0);
    words[k] = lower_word(padded, 8);
    short_length[k] = short_name ? names[k].size() : 9;
    for (const char c : names[k]) {
      plain &= c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20;
    }
  }
}

void ProjectedLines::project(const Projection& projection, const char* begin,
                             const char* end, std::size_t most) {
  size_ = 0;
  ends_.clear();
  input_ends_.clear();
  const bool json = projection.kind == Projection::kJson;
  const bool words = projection.kind == Projection::kWords;
  // The projected fields' separator: no word holds a blank.
  const char separator = json ? ',' : words ? ' ' : projection.separator;
  separator_ = separator;
  const std::size_t wanted =
      json ? 4
           : *std::max_element(std::begin(projection.columns),
                               std::end(projection.columns)) +
                 1;
  fields_.resize(wanted);
  blanks_seen_ = 0;
  names_ = &projection.json;
  const char* line = begin;
  if (line != end && *line == '\n') ++line;  // the end of a line taken
  while (ends_.size() < most) {
    const char* line_end = find_line_end(line, end);
    if (line_end == nullptr) break;
    if (json) {
      if (!(blanks_seen_ == 0 && compact_members(line, line_end, end)) &&
          !members(line, line_end)) {
        break;
      }
    } else {
      if (words) {
        split_words(line, line_end, wanted);
      } else if (!split(line, line_end, separator, wanted, end)) {
        break;
      }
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

// The line feed that ends the line at `line`, or null when [line, end)
// holds none: found in the window at `line` when the block holds it.
const char* ProjectedLines::find_line_end(const char* line, const char* end) {
  static_assert(fast_lane::kernels::kWidth == 64);
  if (end - line >= 64) {
    const uint64_t feeds = bytes_equal(line, '\n');
    if (feeds != 0) return line + lowest_bit(feeds);
  }
  return static_cast<const char*>(
      std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
}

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

// The words of the line [line, line_end), between blanks (spaces and
// tabs), as split(): every line is simple.
void ProjectedLines::split_words(const char* line, const char* line_end,
                                 std::size_t wanted) {
  stored_ = 0;
  extra_ = 0;
  for (const char* p = line;;) {
    while (p != line_end && is_blank(*p)) ++p;
    if (p == line_end) return;
    const char* const word = p;
    while (p != line_end && !is_blank(*p)) ++p;
    if (stored_ < wanted) {
      fields_[stored_++] = {word, p};
    } else {
      ++extra_;
    }
  }
}

const char* ProjectedLines::input_at(const char* p) const {
  const auto offset = static_cast<std::size_t>(p - text_.data());
  const auto at = std::lower_bound(ends_.begin(), ends_.end(), offset);
  return input_ends_[static_cast<std::size_t>(at - ends_.begin())];
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The end of the JSON number at `p`, or null when none is there, as JSON
// has them: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
GRID_DISTANCE_INLINE const char* json_number_end(const char* p,
                                                 const char* end) {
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

// The end of the JSON scalar at `p` that the projection passes over: a
// string without escapes, true, false, null or a number; null for anything
// else.
const char* scalar_end(const char* p, const char* end) {
  if (p == end) return nullptr;
  switch (*p) {
    case '"':
      return plain_string_end(p, end);
    case 't':
      return literal_end(p, end, "true");
    case 'f':
      return literal_end(p, end, "false");
    case 'n':
      return literal_end(p, end, "null");
    default:
      return json_number_end(p, end);
  }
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
    const std::string& name = names_->names[k];
    // Most keys are told apart by their length and first byte.
    if (name.size() != length || name[0] != first) continue;
    std::size_t i = 1;
    while (i < length && lower(key[i]) == name[i]) ++i;
    if (i == length) named = k;
  }
  return named;
}

// members() by masks, for a line of fewer than 128 bytes within the block
// whose object has no blank between its tokens, no backslash and no control
// byte (as most tools write JSON Lines): its strings are the spans between
// the quotes of its one or two windows, its members the spans between the
// commas outside them. True when it finds the four numbers; false when the
// line is not so or not simple, for members() to judge it byte by byte. It
// takes no line that members() does not, but may take one whose pair holds
// a number that is not JSON's (`01`, `1.`), which the lane does not take
// either.
bool ProjectedLines::compact_members(const char* line, const char* line_end,
                                     const char* block_end) {
  const auto size = static_cast<std::size_t>(line_end - line);
  const auto room = static_cast<std::size_t>(block_end - line);
  // A key that is one of the names is a string as JSON has them, unless
  // a name is not.
  if (!names_->plain || size < 2) return false;
  if (size < 64 && room >= 64) return compact_in<1>(line, size);
  if (size < 128 && room >= 128) return compact_in<2>(line, size);
  return false;
}

template <std::size_t kWindows>
bool ProjectedLines::compact_in(const char* line, std::size_t size) {
  Mask<kWindows> quotes;
  Mask<kWindows> strings;  // from each opening quote up to its closing one
  Mask<kWindows> commas;   // outside strings
  uint64_t open = 0;       // a string open at the window's start: all ones
  for (std::size_t w = 0; w < kWindows; ++w) {
    const char* const window = line + 64 * w;
    const std::size_t left = size - 64 * w;
    const uint64_t in_line =
        left >= 64 ? ~uint64_t{0} : (uint64_t{1} << left) - 1;
    quotes.word[w] = bytes_equal(window, '"') & in_line;
    strings.word[w] = running_parity(quotes.word[w]) ^ open;
    open = 0 - (strings.word[w] >> 63);
    // A file whose objects have blanks between tokens has them on every
    // line: the rest of the block is left to members() at once.
    blanks_seen_ = (bytes_equal(window, ' ') | bytes_equal(window, '\t')) &
                   ~strings.word[w] & in_line;
    if (blanks_seen_ != 0 || (bytes_equal(window, '\\') & in_line) != 0 ||
        (control_bytes(window) & in_line) != 0) {
      return false;
    }
    commas.word[w] = bytes_equal(window, ',') & in_line & ~strings.word[w];
  }
  if (line[0] != '{' || line[size - 1] != '}' || strings.has(size - 1)) {
    return false;
  }
  unsigned found = 0;  // a bit for each of the four
  std::size_t at = 1;  // where the member starts
  for (;;) {
    if (line[at] != '"') return false;
    // The key's closing quote: the first quote after its opening one. No
    // string holds a backslash or a control byte.
    const std::size_t key_end = quotes.next(at + 1);
    if (key_end >= size || line[key_end + 1] != ':') return false;
    const char* const key = line + at + 1;
    const std::size_t key_length = key_end - at - 1;
    int named = -1;
    // The windows hold the eight bytes at the key's start.
    if (key_length <= 8 && at + 1 + 8 <= 64 * kWindows) {
      const uint64_t word = lower_word(key, key_length);
      for (int k = 0; k < 4; ++k) {
        if (names_->short_length[k] == key_length && names_->words[k] == word) {
          named = k;
        }
      }
    } else {
      named = named_by(key, line + key_end);
    }
    const std::size_t value = key_end + 2;
    const std::size_t value_end = std::min(commas.next(value), size - 1);
    if (value >= value_end) return false;
    if (named >= 0) {
      if ((found >> named & 1) != 0) return false;  // given twice
      found |= 1u << named;
      fields_[static_cast<std::size_t>(named)] = {line + value,
                                                  line + value_end};
    } else {
      // Any other member: a key without blanks around it and a scalar, as
      // members() takes them.
      if (key_length > 0 && (is_blank(key[0]) || is_blank(line[key_end - 1]))) {
        return false;
      }
      const bool scalar =
          line[value] == '"'
              ? quotes.next(value + 1) == value_end - 1
              : scalar_end(line + value, line + value_end) == line + value_end;
      if (!scalar) return false;
    }
    if (value_end == size - 1) return found == 15;
    at = value_end + 1;
  }
}

// The four members' numbers of the flat JSON object that the line holds
// alone (blanks around its tokens), in `fields_`; false when the line is
// not such an object, or when one of the four is missing, given twice, or
// not a number, or a key has blanks around it: the reader then reads it
// with every rule.
bool ProjectedLines::members(const char* line, const char* line_end) {
  const char* p = line;
  const auto blanks = [&] {
    while (p != line_end && is_blank(*p)) ++p;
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
    if (key_end - 1 > key && (is_blank(key[0]) || is_blank(key_end[-2]))) {
      return false;
    }
    const int named = named_by(key, key_end - 1);
    p = key_end;
    blanks();
    if (p == line_end || *p++ != ':') return false;
    blanks();
    if (p == line_end) return false;
    // One of the four is a number; any other member a scalar.
    const char* const value_end =
        named >= 0 ? json_number_end(p, line_end) : scalar_end(p, line_end);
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
