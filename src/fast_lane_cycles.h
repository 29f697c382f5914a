#ifndef GRID_DISTANCE_FAST_LANE_CYCLES_H_
#define GRID_DISTANCE_FAST_LANE_CYCLES_H_

// The fast lane's cycles, written once over a kernel (lane_kernels.h): a type
// with the static functions white_space, bytes_equal, read_digits and
// eight_digits. Each instruction set's lane is a unit of its own that
// includes this header and instantiates run_with() with its kernel; all of
// it is in an unnamed namespace, so no function compiled for one
// instruction set (AVX2's unit compiles it all for AVX2) is linked into
// another's lane.

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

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
// A window's white space is told at once, one bit a byte; a number's digits
// are read from the kernels::kSpan bytes at the first of them and its echo
// copies kLoad bytes from its first byte, both of which lie in the window:
// every load stays within kReach bytes past the window.
static_assert(kernels::kWidth == kWindow && kWindow == 64);
static_assert(kernels::kSpan - 1 <= kReach && kLoad - 1 <= kReach);
static_assert(kernels::kMaxValueLength >= kLongestNumber - 1);
// Fixed-size copies (kLoad bytes of a number's text, 11 bytes of a path
// component) end at most kSlack bytes past what they write.
static_assert(kLoad - 1 <= kSlack && 11 - 1 <= kSlack);
// The output always has room for one more cycle after a flush.
static_assert(kRoom <= Output::kMaxReserve);

// Stores the eight bytes of `word`, lowest first, whatever the machine's byte
// order; compilers make this one store where they can.
void store8(char* out, uint64_t word) {
  const unsigned char b[8] = {static_cast<unsigned char>(word),
                              static_cast<unsigned char>(word >> 8),
                              static_cast<unsigned char>(word >> 16),
                              static_cast<unsigned char>(word >> 24),
                              static_cast<unsigned char>(word >> 32),
                              static_cast<unsigned char>(word >> 40),
                              static_cast<unsigned char>(word >> 48),
                              static_cast<unsigned char>(word >> 56)};
  std::memcpy(out, b, 8);
}

#if defined(__GNUC__)
#define GRID_DISTANCE_INLINE inline __attribute__((always_inline))
#else
#define GRID_DISTANCE_INLINE inline
#endif

// The least plain magnitude of each length of digits (0 to
// kernels::kMaxLength), for a number without and with a minus sign: none
// for lengths that are never plain.
constexpr auto kLeast = [] {
  constexpr uint64_t kNone = ~uint64_t{0};
  std::array<std::array<uint64_t, kernels::kMaxLength + 1>, 2> least{};
  uint64_t power = 1;  // 10^(length - 1)
  for (unsigned length = 0; length <= kernels::kMaxLength; ++length) {
    const bool plain = length >= 1 && length <= 10;
    least[0][length] = !plain ? kNone : length == 1 ? 0 : power;
    least[1][length] = !plain ? kNone : power;  // -0 is not plain
    if (length >= 1) power *= 10;
  }
  return least;
}();
static_assert(kLeast[0][1] == 0 && kLeast[1][1] == 1 && kLeast[0][2] == 10 &&
              kLeast[1][10] == 1000000000);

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

// Whether four words end in the window: clearing the three lowest ends
// leaves one. Every end has a start before it.
bool four_end(uint64_t ends) {
  uint64_t fourth = ends & (ends - 1);
  fourth &= fourth - 1;
  return (fourth & (fourth - 1)) != 0;
}

// Whether the four words at the start of `words` in `window` are one record
// as `K` lays it out (see Layout): no line feed from the first to the end of
// the fourth; for kLines a line feed after the fourth before any other
// word; for kFields nothing but line feeds before the first, one separator
// between each two, and the line feed right after the fourth. The places
// come from the masks alone, like the words'.
template <class Kernel, Layout::Kind K>
GRID_DISTANCE_INLINE bool one_record(const char* window, Words words,
                                     char separator) {
  unsigned start[4];
  unsigned end[4];
  for (int k = 0; k < 4; ++k) {
    start[k] = trailing_zeros(words.starts);
    end[k] = trailing_zeros(words.ends);
    words.starts &= words.starts - 1;
    words.ends &= words.ends - 1;
  }
  // Each end is the white-space byte after its word, within the window.
  const uint64_t line_feeds = Kernel::bytes_equal(window, '\n');
  const uint64_t before_end = (uint64_t{1} << end[3]) - 1;
  const uint64_t before_start = (uint64_t{1} << start[0]) - 1;
  if ((line_feeds & before_end & ~before_start) != 0) return false;
  if constexpr (K == Layout::kLines) {
    const uint64_t after = line_feeds & ~before_end;
    return after != 0 && (words.starts == 0 ||
                          trailing_zeros(after) < trailing_zeros(words.starts));
  } else {
    bool fields =
        (line_feeds & before_start) == before_start && window[end[3]] == '\n';
    for (int k = 0; k < 3; ++k) {
      fields &= (start[k + 1] == end[k] + 1) & (window[end[k]] == separator);
    }
    return fields;
  }
}

// Takes the next word of `window` as a number: removes it from `words`,
// sets `value` and `end` (the offset of the white space after it), and
// echoes its text at `out` (moved past it). Returns whether it is plain
// (see run()). The place of every word follows from the white-space mask
// alone, so that no number's place, nor the next cycle's, waits on the
// digits before it.
template <class Kernel>
GRID_DISTANCE_INLINE bool take_number(const char* window, Words& words,
                                      char*& out, int64_t& value,
                                      unsigned& end) {
  const unsigned start = trailing_zeros(words.starts);
  end = trailing_zeros(words.ends);
  words.starts &= words.starts - 1;
  words.ends &= words.ends - 1;
  const unsigned negative = window[start] == '-';
  const unsigned digits = start + negative;
  const unsigned length = end - digits;
  const unsigned counted =
      length < kernels::kMaxLength ? length : kernels::kMaxLength;
  const kernels::Digits read = Kernel::read_digits(window + digits, counted);
  const uint64_t magnitude = read.value;
  const uint64_t sign = 0 - static_cast<uint64_t>(negative);
  value = static_cast<int64_t>((magnitude ^ sign) - sign);
  // Plain text is already the value's canonical form: echo it as typed.
  std::memcpy(out, window + start, kLoad);
  out += negative + counted;
  // 1 to 10 digits without a leading zero, and not -0, is a magnitude no
  // less than the least one of that length and sign; in range, no more
  // than the greatest.
  return read.all & (magnitude >= kLeast[negative][counted]) &
         (magnitude <= uint64_t{0x7FFFFFFF} + negative);
}

// The number of leading zero bits of a non-zero value.
int leading_zeros(uint32_t v) {
#if defined(__GNUC__)
  return __builtin_clz(v);
#else
  int n = 0;
  for (; (v & 0x80000000u) == 0; v <<= 1) ++n;
  return n;
#endif
}

int decimal_length(uint32_t v) {
  // The bit length gives the length to within one; one look-up fixes it.
  static constexpr uint32_t kPowers[] = {
      0,      10,      100,      1000,      10000,
      100000, 1000000, 10000000, 100000000, 1000000000};
  const int guess = ((32 - leading_zeros(v | 1)) * 1233) >> 12;
  return guess + 1 - (v < kPowers[guess]);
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

// A path component as a plain integer, given the text of its low eight
// digits (first digit lowest): the sign is written without a branch, the
// top two digits come from a table, and the leading zeros are shifted out
// by amounts computed from the length. Writes at most 1 + 2 + 8 bytes from
// `out`.
GRID_DISTANCE_INLINE char* put_integer(char* out, const Integer& n,
                                       uint64_t low_text) {
  *out = '-';
  out += n.negative;
  const int high_count = n.length > 8 ? n.length - 8 : 0;
  store8(out, kTopDigits[n.top] >> (8 * (2 - high_count)));
  const int low_count = n.length - high_count;
  store8(out + high_count, low_text >> (8 * (8 - low_count)));
  return out + n.length;
}

char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Writes everything format F writes for the cycle at `in`, its frame's
// lengths known at compile time, and returns the end of it, with `in` moved
// to the end of the cycle's last number; or returns null, having written
// what no one will commit, when the cycle is not plain and whole in the
// window at `in`.
template <class Kernel, Format F, Layout::Kind K>
char* write_cycle(const char*& in, char* out, char separator) {
  constexpr const Frame& frame = frame_of(F);
  uint64_t split = Kernel::white_space(in);
  if constexpr (K == Layout::kFields) {
    split |= Kernel::bytes_equal(in, separator);
  }
  Words words = words_of(split);
  if (!four_end(words.ends)) return nullptr;
  if constexpr (K != Layout::kWords) {
    if (!one_record<Kernel, K>(in, words, separator)) return nullptr;
  }
  if constexpr (F == Format::kDialogue) {
    out = put(out, kFirstPromptText);
    out = put(out, "\n");
    out = put(out, kSecondPromptText);
  }
  int64_t value[4];
  unsigned end;
  out = put(out, frame.before[0]);
  bool plain = take_number<Kernel>(in, words, out, value[0], end);
  out = put(out, frame.before[1]);
  plain &= take_number<Kernel>(in, words, out, value[1], end);
  out = put(out, frame.before[2]);
  plain &= take_number<Kernel>(in, words, out, value[2], end);
  out = put(out, frame.before[3]);
  plain &= take_number<Kernel>(in, words, out, value[3], end);
  if (!plain) return nullptr;
  in += end;

  const int64_t dx = value[2] - value[0];
  const int64_t dy = value[1] - value[3];
  const Integer x = integer_of(dx);
  const Integer y = integer_of(dy);
  const kernels::Texts low = Kernel::eight_digits(x.low, y.low);
  const char* text[2][2];  // where dy and dx were written: begin, end
  out = put(out, frame.before[4]);
  text[1][0] = out;
  out = put_integer(out, x, low.first);
  text[1][1] = out;
  out = put(out, frame.before[5]);
  text[0][0] = out;
  out = put_integer(out, y, low.second);
  text[0][1] = out;
  out = put(out, frame.before[6]);
  // The distance is the larger magnitude (dx's on a tie), just written as a
  // plain number: copy its digits, chosen by an index rather than a branch.
  const auto* chosen = text[x.magnitude >= y.magnitude];
  const char* digits = chosen[0] + (*chosen[0] == '-');
  char copy[kLoad];
  std::memcpy(copy, digits, kLoad);
  std::memcpy(out, copy, kLoad);
  out += chosen[1] - digits;
  return put(out, frame.end);
}

template <class Kernel, Format F, Layout::Kind K>
Stop run_as(const char* in, const char* in_end, char* out, char* out_end,
            char separator) {
  while (static_cast<std::size_t>(in_end - in) >= kWindow + kReach &&
         static_cast<std::size_t>(out_end - out) >= kRoom) {
    char* const end = write_cycle<Kernel, F, K>(in, out, separator);
    if (end == nullptr) break;
    out = end;
  }
  return {in, out};
}

template <class Kernel, Format F>
Stop run_in(const char* in, const char* in_end, char* out, char* out_end,
            Layout layout) {
  switch (layout.kind) {
    case Layout::kLines:
      return run_as<Kernel, F, Layout::kLines>(in, in_end, out, out_end, 0);
    case Layout::kFields:
      return run_as<Kernel, F, Layout::kFields>(in, in_end, out, out_end,
                                                layout.separator);
    case Layout::kWords:
      break;
  }
  return run_as<Kernel, F, Layout::kWords>(in, in_end, out, out_end, 0);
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
