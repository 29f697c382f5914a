#include "coordinate.h"

#include <cstring>

namespace {

constexpr uint64_t kLimit = uint64_t{1} << 31;  // |-2147483648|

bool is_space(int c) {
  return c == ' ' || (c >= '\t' && c <= '\r');  // blank, \t \n \v \f \r
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Sets `read` to the value of a sign and magnitude, or to out of range.
void set_value(CoordinateRead& read, bool negative, uint64_t magnitude) {
  if (magnitude > kLimit - 1 + negative) {
    read.status = CoordinateRead::kOutOfRange;
    return;
  }
  read.status = CoordinateRead::kValue;
  read.value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                        : static_cast<int32_t>(magnitude);
}

// Reads a number or a rejected word from the cursor on, a block at a time:
// its text is kept for quoting, and the place of its first byte is worked out
// only when an error line may need it (for rejected text), or before the word
// runs on into the next block, which takes the first byte's block away.
class WordReader {
 public:
  WordReader(Input& in, CoordinateRead& read)
      : in_(in), read_(read), first_(in.cursor()) {}

  // The next byte, or -1 at the end of input.
  int peek() {
    if (in_.cursor() == in_.limit()) locate();
    return in_.peek();
  }

  // Takes the byte that peek() returned.
  void take() {
    read_.keep(*in_.cursor());
    in_.advance();
  }

  // Takes every byte from here for which `wanted` holds, calling `each`
  // with each of them.
  template <typename Wanted, typename Each>
  void take_while(Wanted wanted, Each each) {
    for (;;) {
      const char* const start = in_.cursor();
      const char* const end = in_.limit();
      const char* p = start;
      for (; p != end && wanted(*p); ++p) each(*p);
      keep(start, p);
      in_.skip_to(p);
      if (p != end) return;
      locate();
      if (!in_.fill()) return;
    }
  }

  void locate() {
    if (!located_) read_.where = in_.location_of(first_);
    located_ = true;
  }

 private:
  void keep(const char* begin, const char* end) {
    for (; begin != end; ++begin) read_.keep(*begin);
  }

  Input& in_;
  CoordinateRead& read_;
  const char* const first_;
  bool located_ = false;
};

void read_number(Input& in, CoordinateRead& read, bool locate) {
  WordReader word(in, read);
  if (locate) word.locate();
  int c = word.peek();
  const bool negative = c == '-';
  if (c == '+' || c == '-') {
    word.take();
    c = word.peek();
  }
  if (!is_digit(c)) {
    word.locate();
    word.take_while([](char b) { return !is_space(b); }, [](char) {});
    read.status = CoordinateRead::kNotNumber;
    return;
  }

  // The magnitude stops growing once it is past the range, so it cannot
  // overflow however many digits follow; only the first few are kept for
  // quoting.
  uint64_t magnitude = 0;
  word.take_while(is_digit, [&magnitude](char digit) {
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (digit - '0');
  });
  set_value(read, negative, magnitude);
  c = word.peek();
  // A number ends at white space or the end of the input, or at a sign,
  // which begins the next number ("5-3" is 5 and -3). Any other byte makes
  // the whole word something else ("4.5", "4e2", "4,5", "4abc"), rejected
  // whole: none of it is taken as a number. A number too large is no
  // number either way, and goes on over a sign too ("99999999999-1").
  const bool in_range = read.status == CoordinateRead::kValue;
  if (!in_range) word.locate();  // an error line names its place
  if (c < 0 || is_space(c) || (in_range && (c == '+' || c == '-'))) return;
  word.locate();
  word.take_while([](char b) { return !is_space(b); }, [](char) {});
  read.status = CoordinateRead::kNotNumber;
}

}  // namespace

// Written by hand rather than with std::from_chars: the number may arrive
// split across reads, a leading + is allowed, any number of leading zeros is
// read in constant memory, and an overlong number is consumed whole.
void read_coordinate(Input& in, CoordinateRead& read, bool locate) {
  read.status = CoordinateRead::kEnd;
  read.cut = false;
  read.size = 0;
  bool skipped = false;
  for (;;) {
    const char* const start = in.cursor();
    const char* const end = in.limit();
    const char* p = start;
    while (p != end && is_space(*p)) ++p;
    in.skip_to(p);
    skipped |= p != start;
    if (p != end) break;
    if (!in.fill()) return;  // kEnd
  }
  read.joined = !skipped;
  read_number(in, read, locate);
}

long skip_line(Input& in) {
  long words = 0;
  bool in_word = true;  // the rejected word before the skip is counted out
  while (in.fill()) {
    const char* const start = in.cursor();
    const auto* line_feed = static_cast<const char*>(
        std::memchr(start, '\n', static_cast<std::size_t>(in.limit() - start)));
    const char* const end = line_feed != nullptr ? line_feed : in.limit();
    for (const char* p = start; p != end; ++p) {
      const bool space = is_space(*p);
      words += !in_word && !space;
      in_word = !space;
    }
    in.skip_to(end);
    if (line_feed != nullptr) break;
  }
  return words;
}
