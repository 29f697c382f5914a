#ifndef GRID_DISTANCE_FAST_LANE_CYCLES_H_
#define GRID_DISTANCE_FAST_LANE_CYCLES_H_

// The fast lane's cycles, written once over a kernel (lane_kernels.h): a type
// with the static functions white_space (or classify, when kClassifies),
// bytes_equal, digits_pair (two numbers' digits_before, or AVX2's own) and
// eight_digits (or decimals and put_decimal: kWritesDecimals); a kernel that
// classifies may take a cycle's four numbers itself (take_four: kTakesFour).
// Each instruction set's lane is a unit of its own that includes this header
// and instantiates run_with() with its kernel; all of it is in an unnamed
// namespace, so no function compiled for one instruction set (AVX2's unit
// compiles it all for AVX2) is linked into another's lane.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "fast_lane.h"
#include "lane_kernels.h"
#include "output.h"

namespace fast_lane {
namespace {

// A coordinate's text is at most 11 bytes ("-2147483648"), as is a path
// component's ("-4294967295"); the distance's at most 10.
constexpr std::size_t kLongestNumber = 11;
// A number's text is copied in one 16-byte piece.
constexpr std::size_t kLoad = 16;

constexpr std::size_t longest_output(const Frame& frame, std::size_t lead) {
  return lead + fixed_size(frame) + 6 * kLongestNumber + (kLongestNumber - 1);
}
constexpr std::size_t kPromptsSize =
    kFirstPromptText.size() + 1 + kSecondPromptText.size();

// What run() promises its callers, and what its loads and stores rely on.
static_assert(longest_output(kReportFrame, kPromptsSize) <= kMaxCycleOutput);
static_assert(longest_output(kTsvFrame, 0) <= kMaxCycleOutput);
static_assert(longest_output(kCsvFrame, 0) <= kMaxCycleOutput);
static_assert(longest_output(kJsonFrame, 0) <= kMaxCycleOutput);
// A window's bytes are told at once, one bit a byte; a number's echo
// copies kLoad bytes from its first byte, and its digits are weighed
// reading within kernels::kSpan bytes on either side of its end, which lies
// in the window: every load stays within kReach bytes past the window, and
// begins at most kBehind bytes before it. Plain numbers are weighed
// exactly.
static_assert(kernels::kWidth == kWindow && kWindow == 64);
static_assert(kLoad - 1 <= kReach && kernels::kSpan - 1 <= kReach);
constexpr std::size_t kBehind = kernels::kSpan - 1;
// How far from a cycle's start its loads may read: the window and its
// reach, or for kLeadingFields a window of the line's rest that starts
// within the first window (kAhead).
template <Layout::Kind K>
constexpr std::size_t kReadAhead =
    K == Layout::kLeadingFields ? kAhead : kWindow + kReach;
static_assert(kLongestNumber < kernels::kSpan &&
              kernels::kExactDigits >= kLongestNumber - 1);
// Fixed-size copies (kLoad bytes of a number's text, 11 bytes of a path
// component, a fixed piece's padding: see Fixed) end at most kSlack bytes
// past what they write. Nothing of a cycle is written before it is known
// plain (take_cycle).
constexpr std::size_t kLongestPadding = 15;
static_assert(kLoad - 1 <= kSlack && 11 - 1 <= kSlack &&
              kLongestPadding <= kSlack);
// The output always has room for one more cycle after a flush.
static_assert(kRoom <= Output::kMaxReserve);

// The least plain magnitude of each count of digits, for a number without
// and with a minus sign: 1 to 10 digits without a leading zero, and not
// -0. For counts that are never plain, a magnitude above every value read
// by at least 2^32.
constexpr auto kLeast = [] {
  constexpr uint64_t kNone = uint64_t{1} << 62;
  std::array<std::array<uint64_t, kernels::kWidth>, 2> least{};
  uint64_t power = 1;  // 10^(count - 1)
  for (unsigned count = 0; count < kernels::kWidth; ++count) {
    const bool plain = count >= 1 && count <= kLongestNumber - 1;
    least[0][count] = !plain ? kNone : count == 1 ? 0 : power;
    least[1][count] = !plain ? kNone : power;  // -0 is not plain
    if (count >= 1) power *= 10;
  }
  return least;
}();
static_assert(kLeast[0][1] == 0 && kLeast[1][1] == 1 && kLeast[0][2] == 10 &&
              kLeast[1][10] == 1000000000);
static_assert(kLeast[0][0] > 1000000000000000 + (uint64_t{1} << 32));

// The fixed texts format F writes in a cycle, each as one piece: piece 0
// is what comes before the first number (the dialogue's prompts and the
// frame's first piece), pieces 1 to 6 the frame's pieces between numbers,
// and piece 7 the frame's end. Each is held padded with zeros to a size
// that one or a few whole-register stores write (up to 4 bytes, 8, or a
// multiple of 16), and written whole: the padding lands where the next
// number goes, or in the slack after the cycle, and is written over or
// never committed.
constexpr std::size_t padded_size(std::size_t size) {
  return size <= 2   ? size
         : size <= 4 ? 4
         : size <= 8 ? 8
                     : (size + 15) / 16 * 16;
}
template <Format F, int k>
struct Fixed {
  static constexpr std::string_view piece(int i) {
    return i < 7 ? frame_of(F).before[i] : frame_of(F).end;
  }
  static constexpr std::size_t kSize =
      (k == 0 && F == Format::kDialogue ? kPromptsSize : 0) + piece(k).size();
  static constexpr std::size_t kPadded = padded_size(kSize);
  static_assert(kPadded - kSize <= kLongestPadding);
  static constexpr std::array<char, kPadded + 1> kText = [] {
    std::array<char, kPadded + 1> text{};
    std::size_t n = 0;
    const auto add = [&](std::string_view piece) {
      for (const char c : piece) text[n++] = c;
    };
    if (k == 0 && F == Format::kDialogue) {
      add(kFirstPromptText);
      add("\n");
      add(kSecondPromptText);
    }
    add(piece(k));
    return text;
  }();
  static constexpr std::string_view text() { return {kText.data(), kSize}; }
};
static_assert(Fixed<Format::kDialogue, 0>::text().substr(kPromptsSize) ==
              kReportFrame.before[0]);
static_assert(Fixed<Format::kJson, 7>::text() == kJsonFrame.end);

// Writes fixed piece k of format F at `out`; returns the end of its text.
template <Format F, int k>
GRID_DISTANCE_INLINE char* put_fixed(char* out) {
  using Piece = Fixed<F, k>;
  std::memcpy(out, Piece::kText.data(), Piece::kPadded);
  return out + Piece::kSize;
}

// The number of trailing zero bits of a non-zero value.
unsigned trailing_zeros(uint64_t v) {
#if defined(__GNUC__)
  return static_cast<unsigned>(__builtin_ctzll(v));
#else
  unsigned n = 0;
  for (; (v & 1) == 0; v >>= 1) ++n;
  return n;
#endif
}

// The runs of bytes that are not white space in a window, as bit masks:
// where each starts, and the white-space byte that ends it.
struct Words {
  uint64_t starts;
  uint64_t ends;
};
Words words_of(uint64_t spaces) {
  const uint64_t words = ~spaces;
  return {words & ~(words << 1), spaces & (words << 1)};
}

// The white-space byte that ends the fourth word of a window, as a mask of
// its one bit, the lowest end left when the three lowest are cleared; zero
// when fewer than four words end in the window. Every end has a start
// before it.
uint64_t fourth_end(uint64_t ends) {
  for (int k = 0; k < 3; ++k) ends &= ends - 1;
  return ends & (0 - ends);
}

// The number of bits set in `v`.
unsigned bits_set(uint64_t v) {
#if defined(__GNUC__)
  return static_cast<unsigned>(__builtin_popcountll(v));
#else
  unsigned n = 0;
  for (; v != 0; v &= v - 1) ++n;
  return n;
#endif
}

// The bytes of the window's words that make a number not plain, whatever
// its digits: bytes other than digits and minus signs, and a minus sign
// but at a word's start. `split` is the white space (and separators)
// between words. (A sign alone, and zeros, are told by the number's value:
// see take_number.)
GRID_DISTANCE_INLINE uint64_t wrong_bytes(const kernels::Classes& c,
                                          uint64_t split, uint64_t starts) {
  return (c.others & ~split) | (c.minus & ~starts);
}

// Where the first four words of `words` start, and the bytes that end them,
// taken from `words`.
struct Places {
  unsigned start[4];
  unsigned end[4];
};
GRID_DISTANCE_INLINE Places first_four(Words& words) {
  Places places;
  for (int k = 0; k < 4; ++k) {
    places.start[k] = trailing_zeros(words.starts);
    places.end[k] = trailing_zeros(words.ends);
    words.starts &= words.starts - 1;
    words.ends &= words.ends - 1;
  }
  return places;
}

// Whether the four words at the start of `words` in `window` are one record
// as `K` lays it out (see Layout): no line feed from the first to the end of
// the fourth; for kLines a line feed after the fourth before any other
// word, and no white space but blanks, tabs and line feeds (`split`) up to
// it, as the lines reader splits; for kFields nothing but line feeds before
// the first, one separator between each two, and the line feed right after
// the fourth (for kLeadingFields, a separator: see the line's rest in
// take_cycle). The places come from the masks alone, like the words'.
template <class Kernel, Layout::Kind K>
GRID_DISTANCE_INLINE bool one_record(const char* window, Words words,
                                     char separator, uint64_t split) {
  const Places places = first_four(words);
  const unsigned* const start = places.start;
  const unsigned* const end = places.end;
  // Each end is the white-space byte after its word, within the window.
  const uint64_t line_feeds = Kernel::bytes_equal(window, '\n');
  const uint64_t before_end = (uint64_t{1} << end[3]) - 1;
  const uint64_t before_start = (uint64_t{1} << start[0]) - 1;
  if ((line_feeds & before_end & ~before_start) != 0) return false;
  if constexpr (K == Layout::kLines) {
    const uint64_t after = line_feeds & ~before_end;
    // Up to and with the line feed that ends the record (all the window
    // when it is the last byte: the shift then leaves 0).
    const uint64_t through = ((after & (0 - after)) << 1) - 1;
    const uint64_t other_space = split & ~line_feeds &
                                 ~Kernel::bytes_equal(window, ' ') &
                                 ~Kernel::bytes_equal(window, '\t');
    return after != 0 && (other_space & through) == 0 &&
           (words.starts == 0 ||
            trailing_zeros(after) < trailing_zeros(words.starts));
  } else {
    const char after_fourth = K == Layout::kFields ? '\n' : separator;
    bool fields = (line_feeds & before_start) == before_start &&
                  window[end[3]] == after_fourth;
    for (int k = 0; k < 3; ++k) {
      fields &= (start[k + 1] == end[k] + 1) & (window[end[k]] == separator);
    }
    return fields;
  }
}

// Whether the four numbers at the start of `words` in `window` are one
// line that is a JSON object of just them, as kObjects lays it out: only
// line feeds before its first key's text, each number right after its
// key's text (the second's, at the comma that ends the first, and so on),
// the closing brace right after the fourth and the line feed after it.
// Sets `numbers` to the numbers' bytes. Every load stays within the window
// and kReach bytes past it.
template <class Kernel>
GRID_DISTANCE_INLINE bool one_object(const char* window, Words words,
                                     const Layout& layout, uint64_t& numbers) {
  static_assert(Layout::kMostKey == 8 && Layout::kMostKey <= kReach);
  // Starts (after colons) need not come with ends: four are wanted.
  uint64_t fourth_start = words.starts;
  for (int k = 0; k < 3; ++k) fourth_start &= fourth_start - 1;
  if (fourth_start == 0) return false;
  const Places places = first_four(words);
  const unsigned* const start = places.start;
  const unsigned* const end = places.end;
  if (start[0] < layout.key_length[0]) return false;
  const unsigned first = start[0] - layout.key_length[0];
  const uint64_t line_feeds = Kernel::bytes_equal(window, '\n');
  const uint64_t before_first = (uint64_t{1} << first) - 1;
  // The closing brace is within the window, its line feed at most the
  // byte after it.
  bool object = (line_feeds & before_first) == before_first &&
                window[end[3]] == '}' && window[end[3] + 1] == '\n';
  numbers = 0;
  for (int k = 0; k < 4; ++k) {
    const unsigned key = k == 0 ? first : end[k - 1];
    uint64_t text = kernels::load8(window + key);
    if (layout.key_length[k] < 8) {
      text &= (uint64_t{1} << (8 * layout.key_length[k])) - 1;
    }
    object &= (text == layout.keys[k]) &
              (key + layout.key_length[k] == start[k]) & (start[k] < end[k]);
    numbers |= (uint64_t{1} << end[k]) - (uint64_t{1} << start[k]);
  }
  return object;
}

// The next word of a window, to be taken as a number: where it starts, its
// length, whether it has a minus sign, and the offset of the white space
// after it (its end). The place of every word follows from the masks
// alone, so that no number's place, nor the next cycle's, waits on the
// digits before it.
struct Word {
  unsigned start;
  unsigned end;
  unsigned length;
  unsigned negative;
  unsigned count;  // of its digits, cut short as below
};
template <class Kernel>
GRID_DISTANCE_INLINE Word next_word(const char* window, uint64_t minus,
                                    Words& words) {
  Word w;
  w.start = trailing_zeros(words.starts);
  w.end = trailing_zeros(words.ends);
  words.starts &= words.starts - 1;
  words.ends &= words.ends - 1;
  w.length = w.end - w.start;
  if constexpr (Kernel::kClassifies) {
    w.negative = (minus >> w.start) & 1;
  } else {
    w.negative = window[w.start] == '-';
  }
  w.count = w.length - w.negative;
  // A kernel that checks each number's digits as it weighs them
  // (digits_before) takes fewer than kSpan of them: longer numbers are cut
  // short to a count that is never plain. One that checks the window by
  // masks (AVX2's) takes any count a window holds (below kWidth), which
  // leaves the compiler one value fewer to keep.
  if constexpr (!Kernel::kClassifies) {
    w.count = w.count < kernels::kSpan - 1 ? w.count : kernels::kSpan - 1;
  }
  return w;
}

// A cycle taken from the input, not yet written: whether it is plain (and
// whole in its window); if so, the window it lies in, each number's place
// in it (where its text starts, and its length), and the path's
// components.
struct Taken {
  bool plain;
  const char* window;
  unsigned start[4];
  unsigned length[4];
  int64_t dx;
  int64_t dy;
  unsigned rest;  // kLeadingFields: the bytes from the fourth's end to the
                  // line feed
};

// Takes word `w` as a number whose digits read `read`: sets `value`. Returns a
// word below 2^32 just when the number is plain and in range: its digits all
// are digits, no fewer than its count's least plain magnitude (kLeast), and its
// value offset by 2^31 below 2^32.
GRID_DISTANCE_INLINE uint64_t take_number(const Word& w, kernels::Digits read,
                                          int64_t& value) {
  const uint64_t sign = 0 - static_cast<uint64_t>(w.negative);
  value = static_cast<int64_t>((read.value ^ sign) - sign);
  return (static_cast<uint64_t>(value) + (uint64_t{1} << 31)) |
         (read.value - kLeast[w.negative][w.count]) | read.not_all;
}

// Takes the next two words of `t.window` as numbers k and k + 1 of cycle
// `t`, keeping their places. As take_number.
template <class Kernel>
GRID_DISTANCE_INLINE uint64_t take_pair(uint64_t minus, Words& words, Taken& t,
                                        int k, int64_t* value) {
  const Word a = next_word<Kernel>(t.window, minus, words);
  const Word b = next_word<Kernel>(t.window, minus, words);
  t.start[k] = a.start;
  t.length[k] = a.length;
  t.start[k + 1] = b.start;
  t.length[k + 1] = b.length;
  const kernels::DigitsPair read =
      Kernel::digits_pair(t.window + a.end, a.count, t.window + b.end, b.count);
  return take_number(a, read.first, value[0]) |
         take_number(b, read.second, value[1]);
}

// The place of the highest set bit of a non-zero value.
unsigned highest_bit(uint32_t v) {
#if defined(__GNUC__)
  return 31 ^ static_cast<unsigned>(__builtin_clz(v));
#else
  unsigned n = 0;
  while (v >>= 1) ++n;
  return n;
#endif
}

// For each place b of a value's highest bit, a word whose high half is the
// decimal length d of 2^b and whose low half, added to a value of that bit
// length, carries into the high half just when the value has d + 1 digits:
// 2^32 - 10^d, when 10^d is below 2^32.
constexpr auto kLengthSteps = [] {
  std::array<uint64_t, 32> steps{};
  for (unsigned b = 0; b < 32; ++b) {
    uint64_t power = 10;  // 10^d, d the length of 2^b
    uint64_t d = 1;
    while (power <= (uint64_t{1} << b)) power *= 10, ++d;
    steps[b] = power < (uint64_t{1} << 32) ? ((d + 1) << 32) - power : d << 32;
  }
  return steps;
}();
static_assert(kLengthSteps[3] == (uint64_t{2} << 32) - 10 &&
              kLengthSteps[29] == (uint64_t{10} << 32) - 1000000000 &&
              kLengthSteps[31] == uint64_t{10} << 32);

// The number of decimal digits of `v` (1 for 0): the bit length gives it to
// within one, and one added step tells which (kLengthSteps).
int decimal_length(uint32_t v) {
  return static_cast<int>((v + kLengthSteps[highest_bit(v | 1)]) >> 32);
}

// "00" to "42" as two ASCII bytes in a word, the first lowest: the ninth and
// tenth digits of a 32-bit magnitude.
constexpr auto kTopDigits = [] {
  std::array<uint64_t, 43> text{};
  for (int i = 0; i < 43; ++i) text[i] = ('0' + i / 10) | ('0' + i % 10) << 8;
  return text;
}();

// A path component (magnitude below 2^32) taken apart for writing: its
// sign, taken without a branch, the length of its magnitude, and the
// magnitude's top two and low eight digits.
struct Integer {
  bool negative;
  int length;
  uint32_t magnitude;
  uint32_t top;
  uint32_t low;
};
GRID_DISTANCE_INLINE Integer integer_of(int64_t value) {
  const uint64_t sign = 0 - static_cast<uint64_t>(value < 0);
  const auto v =
      static_cast<uint32_t>((static_cast<uint64_t>(value) ^ sign) - sign);
  const uint32_t top = v / 100000000;
  return {value < 0, decimal_length(v), v, top, v - top * 100000000};
}

// A path component's magnitude as text, given the text of its low eight
// digits (first digit lowest): the top two digits come from a table, and
// the leading zeros are shifted out by amounts computed from the length.
// Writes at most 2 + 8 bytes from `out`; returns the end of the text.
GRID_DISTANCE_INLINE char* put_digits(char* out, const Integer& n,
                                      uint64_t low_text) {
  const int high_count = n.length > 8 ? n.length - 8 : 0;
  kernels::store8(out, kTopDigits[n.top] >> (8 * (2 - high_count)));
  const int low_count = n.length - high_count;
  kernels::store8(out + high_count, low_text >> (8 * (8 - low_count)));
  return out + n.length;
}

// Whether a kernel writes two magnitudes' text itself (decimals and
// put_decimal) rather than giving their low eight digits (eight_digits).
template <class Kernel, class = void>
constexpr bool kWritesDecimals = false;
template <class Kernel>
constexpr bool
    kWritesDecimals<Kernel, std::void_t<decltype(&Kernel::decimals)>> = true;

// The path components' magnitudes, ready to write: what the kernel makes
// of them, or their low eight digits' text.
struct Magnitudes {
  const Integer* n[2];
  kernels::Texts low;
};
template <class Kernel>
GRID_DISTANCE_INLINE auto magnitudes_of(const Integer& x, const Integer& y) {
  if constexpr (kWritesDecimals<Kernel>) {
    return Kernel::decimals(x, y);
  } else {
    return Magnitudes{{&x, &y}, Kernel::eight_digits(x.low, y.low)};
  }
}
// Writes magnitude k (0 or 1) of `m` at `out`; returns the end of its text.
template <class Kernel, class M>
GRID_DISTANCE_INLINE char* put_magnitude(char* out, const M& m, unsigned k) {
  if constexpr (kWritesDecimals<Kernel>) {
    return Kernel::put_decimal(out, m, k);
  } else {
    const uint64_t low[2] = {m.low.first, m.low.second};
    return put_digits(out, *m.n[k], low[k]);
  }
}

// The rest of a kLeadingFields line after its fourth field, from the
// separator at `rest`: the bytes up to its line feed, which lies within
// kWindow bytes, when they hold no quote and `layout.extra` more fields (or
// at least that many); 0 otherwise.
template <class Kernel>
GRID_DISTANCE_INLINE unsigned line_rest(const char* rest,
                                        const Layout& layout) {
  const uint64_t line_feeds = Kernel::bytes_equal(rest, '\n');
  const uint64_t before = (line_feeds & (0 - line_feeds)) - 1;
  const unsigned fields =
      bits_set(Kernel::bytes_equal(rest, layout.separator) & before);
  const bool ok =
      line_feeds != 0 && (Kernel::bytes_equal(rest, '"') & before) == 0 &&
      (layout.at_least ? fields >= layout.extra : fields == layout.extra);
  return ok ? trailing_zeros(line_feeds) : 0;
}

// Whether a kernel takes a cycle's four numbers itself (take_four: their
// places from the window's words, whether they are plain, and the path's
// components) rather than a pair at a time here.
template <class Kernel, class = void>
constexpr bool kTakesFour = false;
template <class Kernel>
constexpr bool kTakesFour<Kernel, std::void_t<decltype(&Kernel::take_four)>> =
    true;

// Takes the cycle at `in`, reading only.
template <class Kernel, Layout::Kind K>
GRID_DISTANCE_INLINE Taken take_cycle(const char* in, const Layout& layout) {
  const char separator = layout.separator;
  kernels::Classes classes{};
  uint64_t split;
  if constexpr (Kernel::kClassifies) {
    classes = Kernel::classify(in);
    split = classes.spaces;
  } else {
    split = Kernel::white_space(in);
  }
  if constexpr (K == Layout::kFields || K == Layout::kLeadingFields) {
    split |= Kernel::bytes_equal(in, separator);
  }
  Words words;
  uint64_t fourth;
  unsigned rest = 0;
  if constexpr (K == Layout::kObjects) {
    // A number starts after a colon (and a blank, when spaced) and ends at
    // a comma or the closing brace; everything else in the line is its
    // keys' text, checked whole.
    words = {Kernel::bytes_equal(in, ':') << layout.after_colon,
             Kernel::bytes_equal(in, ',') | Kernel::bytes_equal(in, '}')};
    fourth = fourth_end(words.ends);
    uint64_t numbers;
    if (fourth == 0 || !one_object<Kernel>(in, words, layout, numbers)) {
      return {};
    }
    // Nothing but the numbers' bytes may be white space or others.
    split = ~numbers;
    rest = 1;  // the closing brace
  } else {
    words = words_of(split);
    fourth = fourth_end(words.ends);
    if (fourth == 0) return {};
  }
  if constexpr (K == Layout::kLines || K == Layout::kFields ||
                K == Layout::kLeadingFields) {
    if (!one_record<Kernel, K>(in, words, separator, split)) return {};
  }
  if constexpr (K == Layout::kLeadingFields) {
    // The separator after the fourth field is within the window, so the
    // rest's window ends within kAhead bytes of `in`.
    rest = line_rest<Kernel>(in + trailing_zeros(fourth), layout);
    if (rest == 0) return {};
  }
  // The cycle's bytes are those below the end of its fourth word.
  if constexpr (Kernel::kClassifies) {
    uint64_t wrong = wrong_bytes(classes, split, words.starts);
    // An object's numbers are not split at white space: it is wrong in them.
    if constexpr (K == Layout::kObjects) wrong |= classes.spaces & ~split;
    if ((wrong & (fourth - 1)) != 0) return {};
  }
  Taken t;
  t.window = in;
  if constexpr (kTakesFour<Kernel>) {
    if (!Kernel::take_four(in, words, classes.minus, split, fourth, t)) {
      return {};
    }
  } else {
    int64_t value[4];
    // Each pair is told plain at once, which leaves fewer values to keep.
    if (take_pair<Kernel>(classes.minus, words, t, 0, value) >> 32) return {};
    if (take_pair<Kernel>(classes.minus, words, t, 2, value + 2) >> 32) {
      return {};
    }
    t.dx = value[2] - value[0];
    t.dy = value[1] - value[3];
  }
  t.plain = true;
  t.rest = rest;
  return t;
}

// Echoes number k of cycle `t` at `out` (moved past it): plain text is
// already the value's canonical form, copied as typed.
GRID_DISTANCE_INLINE void echo(const Taken& t, int k, char*& out) {
  std::memcpy(out, t.window + t.start[k], kLoad);
  out += t.length[k];
}

// Writes what format F writes for cycle `t` up to its path: the fixed pieces
// 0 to 3 and its numbers' echoes; returns the end of it, and sets `end` to
// the end of the cycle in the input: of its fourth number, or for
// kLeadingFields of its line.
template <Format F, Layout::Kind K>
GRID_DISTANCE_INLINE char* put_numbers(const Taken& t, char* out,
                                       const char*& end) {
  end = t.window + t.start[3] + t.length[3];
  if constexpr (K == Layout::kLeadingFields || K == Layout::kObjects) {
    end += t.rest;
  }
  out = put_fixed<F, 0>(out);
  echo(t, 0, out);
  out = put_fixed<F, 1>(out);
  echo(t, 1, out);
  out = put_fixed<F, 2>(out);
  echo(t, 2, out);
  out = put_fixed<F, 3>(out);
  echo(t, 3, out);
  return out;
}

// Writes what format F writes for cycle `t` from its path on: the fixed
// pieces 4 to 7 with the path's components and the distance; returns the
// end of it.
template <class Kernel, Format F>
GRID_DISTANCE_INLINE char* put_path(const Taken& t, char* out) {
  const Integer x = integer_of(t.dx);
  const Integer y = integer_of(t.dy);
  const auto magnitudes = magnitudes_of<Kernel>(x, y);
  // Each component as a plain integer: its sign written without a branch,
  // then its magnitude.
  out = put_fixed<F, 4>(out);
  *out = '-';
  out += x.negative;
  out = put_magnitude<Kernel>(out, magnitudes, 0);
  out = put_fixed<F, 5>(out);
  *out = '-';
  out += y.negative;
  out = put_magnitude<Kernel>(out, magnitudes, 1);
  out = put_fixed<F, 6>(out);
  // The distance is the larger magnitude (dx's on a tie), written again
  // from what holds it, chosen with the condition as an index. The
  // condition is the data's, as often true as false: a branch on it (which
  // compilers choose even for a conditional expression) would be
  // mispredicted half the time. Copying the digits back from the output
  // instead has a load wait for the stores just made there (the SSE2 lane
  // ran some 17% slower so).
  const bool x_larger = x.magnitude >= y.magnitude;
  out = put_magnitude<Kernel>(out, magnitudes, x_larger ? 0u : 1u);
  return put_fixed<F, 7>(out);
}

// Whether the input holds what a cycle of layout K reads at `in`, and the
// output room for a cycle at `out`.
template <Layout::Kind K>
bool room(const char* in, const char* in_end, char* out, char* out_end) {
  return static_cast<std::size_t>(in_end - in) >= kReadAhead<K> &&
         static_cast<std::size_t>(out_end - out) >= kRoom;
}

// The first cycles of a run, while fewer than kBehind bytes of it lie
// behind the window, whose digits a kernel may weigh from bytes before
// where the run starts, are taken from a copy of the window with room
// before it. The rest are taken one ahead: each cycle is taken before the
// path of the one before is written. A path waits on a long chain of work
// from its digits, and the processor retires instructions in order, so a
// path written right after its own numbers were taken would hold up all
// that follows it; taken one ahead, its inputs are ready when its
// instructions come. (It cannot be written after the next cycle's numbers:
// its padding lands where they go.)
template <class Kernel, Format F, Layout::Kind K>
Stop run_as(const char* in, const char* in_end, char* out, char* out_end,
            const Layout& given) {
  // A copy of its own, which no store to the output may alias, so that its
  // fields stay in registers.
  const Layout layout = given;
  constexpr std::size_t kRead = kReadAhead<K>;
  const char* const begin = in;
  while (static_cast<std::size_t>(in - begin) < kBehind &&
         room<K>(in, in_end, out, out_end)) {
    char copy[kBehind + kRead] = {};
    std::memcpy(copy + kBehind, in, kRead);
    const Taken taken = take_cycle<Kernel, K>(copy + kBehind, layout);
    if (!taken.plain) return {in, out};
    const char* end;
    out = put_path<Kernel, F>(taken, put_numbers<F, K>(taken, out, end));
    in += end - (copy + kBehind);
  }
  if (!room<K>(in, in_end, out, out_end)) return {in, out};
  // The last places where a cycle may start, now that there is room for one.
  const char* const in_last = in_end - kRead;
  const char* const out_last = out_end - kRoom;
  Taken taken = take_cycle<Kernel, K>(in, layout);
  if (!taken.plain) return {in, out};
  out = put_numbers<F, K>(taken, out, in);
  for (;;) {
    // `taken` is written up to its path, and ends at `in`.
    const Taken next =
        in <= in_last ? take_cycle<Kernel, K>(in, layout) : Taken{};
    out = put_path<Kernel, F>(taken, out);
    if (!next.plain || out > out_last) break;
    out = put_numbers<F, K>(next, out, in);
    taken = next;
  }
  return {in, out};
}

template <class Kernel, Format F>
Stop run_in(const char* in, const char* in_end, char* out, char* out_end,
            Layout layout) {
  switch (layout.kind) {
    case Layout::kLines:
      return run_as<Kernel, F, Layout::kLines>(in, in_end, out, out_end,
                                               layout);
    case Layout::kFields:
      return run_as<Kernel, F, Layout::kFields>(in, in_end, out, out_end,
                                                layout);
    case Layout::kLeadingFields:
      return run_as<Kernel, F, Layout::kLeadingFields>(in, in_end, out, out_end,
                                                       layout);
    case Layout::kObjects:
      return run_as<Kernel, F, Layout::kObjects>(in, in_end, out, out_end,
                                                 layout);
    case Layout::kWords:
      break;
  }
  return run_as<Kernel, F, Layout::kWords>(in, in_end, out, out_end, layout);
}

// The lane over the kernel `Kernel`: run() as fast_lane.h says.
template <class Kernel>
Stop run_with(const char* in, const char* in_end, char* out, char* out_end,
              Format format, Layout layout) {
  switch (format) {
    case Format::kTsv:
      return run_in<Kernel, Format::kTsv>(in, in_end, out, out_end, layout);
    case Format::kCsv:
      return run_in<Kernel, Format::kCsv>(in, in_end, out, out_end, layout);
    case Format::kJson:
      return run_in<Kernel, Format::kJson>(in, in_end, out, out_end, layout);
    case Format::kDialogue:
      break;
  }
  return run_in<Kernel, Format::kDialogue>(in, in_end, out, out_end, layout);
}

}  // namespace
}  // namespace fast_lane

#endif  // GRID_DISTANCE_FAST_LANE_CYCLES_H_
