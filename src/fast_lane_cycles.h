#ifndef GRID_DISTANCE_FAST_LANE_CYCLES_H_
#define GRID_DISTANCE_FAST_LANE_CYCLES_H_

// The fast lane's cycles, written once over a kernel (lane_kernels.h): a type
// with the static functions white_space (or classify, when kClassifies),
// bytes_equal, digits_before and eight_digits. Each instruction set's lane is a
// unit of its own that includes this header and instantiates run_with() with
// its kernel; all of it is in an unnamed namespace, so no function compiled for
// one instruction set (AVX2's unit compiles it all for AVX2) is linked into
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
// A window's bytes are told at once, one bit a byte; a number's echo
// copies kLoad bytes from its first byte, and its digits are weighed
// reading within kernels::kSpan bytes on either side of its end, which lies
// in the window: every load stays within kReach bytes past the window, and
// begins at most kBehind bytes before it. Plain numbers are weighed
// exactly.
static_assert(kernels::kWidth == kWindow && kWindow == 64);
static_assert(kLoad - 1 <= kReach && kernels::kSpan - 1 <= kReach);
constexpr std::size_t kBehind = kernels::kSpan - 1;
static_assert(kLongestNumber < kernels::kSpan &&
              kernels::kExactDigits >= kLongestNumber - 1);
// Before a cycle is known plain, each number's echo moves on by less than
// kernels::kSpan bytes; what is written until then stays within the room.
constexpr std::size_t longest_unchecked(const Frame& frame, std::size_t lead) {
  std::size_t size = lead + 4 * (kernels::kSpan - 1) + kLoad;
  for (int k = 0; k < 4; ++k) size += frame.before[k].size();
  return size;
}
static_assert(longest_unchecked(kReportFrame, kPromptsSize) <= kRoom);
static_assert(longest_unchecked(kJsonFrame, 0) <= kRoom);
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

// The least plain magnitude of each count of digits, for a number without
// and with a minus sign: none for counts that are never plain. A number
// is plain text when its digits are no less: 1 to 10 digits without a
// leading zero, and not -0.
constexpr auto kLeast = [] {
  constexpr uint64_t kNone = ~uint64_t{0};
  std::array<std::array<uint64_t, kernels::kSpan>, 2> least{};
  uint64_t power = 1;  // 10^(count - 1)
  for (unsigned count = 0; count < kernels::kSpan; ++count) {
    const bool plain = count >= 1 && count <= kLongestNumber - 1;
    least[0][count] = !plain ? kNone : count == 1 ? 0 : power;
    least[1][count] = !plain ? kNone : power;  // -0 is not plain
    if (count >= 1) power *= 10;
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

// The bytes of the window's words that make a number not plain, whatever
// its value: bytes other than digits and minus signs, a minus sign but at a
// word's start, a minus sign alone, and a zero that is a number's first
// digit but followed by a digit or preceded by a minus sign. `split` is
// the white space (and separators) between words.
GRID_DISTANCE_INLINE uint64_t wrong_bytes(const kernels::Classes& c,
                                          uint64_t split, uint64_t starts) {
  const uint64_t letters = ~split;
  const uint64_t signed_starts = starts & c.minus;
  const uint64_t first_digits = (starts & ~c.minus) | (signed_starts << 1);
  return (c.others & letters) | (c.minus & ~starts) |
         (signed_starts & (split >> 1)) |
         (c.zeros & first_digits & ((letters >> 1) | (c.minus << 1)));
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
// echoes its text at `out` (moved past it, by at most kSpan - 1). Returns
// the value offset by 2^31 with bits above the 32nd set when the number is
// longer than kLongestNumber, or (for a kernel that does not classify the
// window: see wrong_bytes) when its text is not plain, so that the result
// is below 2^32 just when the number is plain and in range. The place of
// every word follows from the masks alone, so that no number's place, nor
// the next cycle's, waits on the digits before it.
template <class Kernel>
GRID_DISTANCE_INLINE uint64_t take_number(const char* window, uint64_t minus,
                                          Words& words, char*& out,
                                          int64_t& value, unsigned& end) {
  const unsigned start = trailing_zeros(words.starts);
  end = trailing_zeros(words.ends);
  words.starts &= words.starts - 1;
  words.ends &= words.ends - 1;
  const unsigned length = end - start;
  unsigned negative;
  if constexpr (Kernel::kClassifies) {
    negative = (minus >> start) & 1;
  } else {
    negative = window[start] == '-';
  }
  // A longer number's length reaches 16 here, and its count is cut short.
  constexpr unsigned kPastLongest = kernels::kSpan - kLongestNumber - 1;
  unsigned not_plain = (length + kPastLongest) & ~(kernels::kSpan - 1);
  const unsigned count = (length - negative) & (kernels::kSpan - 1);
  const kernels::Digits read = Kernel::digits_before(window + end, count);
  if constexpr (!Kernel::kClassifies) {
    not_plain |= !(read.all & (read.value >= kLeast[negative][count]));
  }
  const uint64_t sign = 0 - static_cast<uint64_t>(negative);
  value = static_cast<int64_t>((read.value ^ sign) - sign);
  // Plain text is already the value's canonical form: echo it as typed.
  std::memcpy(out, window + start, kLoad);
  out += length & (kernels::kSpan - 1);
  return (static_cast<uint64_t>(value) + (uint64_t{1} << 31)) |
         uint64_t{not_plain} << 32;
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
GRID_DISTANCE_INLINE char* write_cycle(const char*& in, char* out,
                                       char separator) {
  constexpr const Frame& frame = frame_of(F);
  kernels::Classes classes{};
  uint64_t split;
  if constexpr (Kernel::kClassifies) {
    classes = Kernel::classify(in);
    split = classes.spaces;
  } else {
    split = Kernel::white_space(in);
  }
  if constexpr (K == Layout::kFields) {
    split |= Kernel::bytes_equal(in, separator);
  }
  Words words = words_of(split);
  if (!four_end(words.ends)) return nullptr;
  if constexpr (K != Layout::kWords) {
    if (!one_record<Kernel, K>(in, words, separator)) return nullptr;
  }
  const uint64_t wrong =
      Kernel::kClassifies ? wrong_bytes(classes, split, words.starts) : 0;
  if constexpr (F == Format::kDialogue) {
    out = put(out, kFirstPromptText);
    out = put(out, "\n");
    out = put(out, kSecondPromptText);
  }
  int64_t value[4];
  unsigned end;
  const uint64_t minus = classes.minus;
  out = put(out, frame.before[0]);
  uint64_t range = take_number<Kernel>(in, minus, words, out, value[0], end);
  out = put(out, frame.before[1]);
  range |= take_number<Kernel>(in, minus, words, out, value[1], end);
  out = put(out, frame.before[2]);
  range |= take_number<Kernel>(in, minus, words, out, value[2], end);
  out = put(out, frame.before[3]);
  range |= take_number<Kernel>(in, minus, words, out, value[3], end);
  // Bit `end` is the white space after the fourth number, within the
  // window: the bits below it are the cycle's.
  const uint64_t cycle = (uint64_t{1} << end) - 1;
  if (((range >> 32) | (wrong & cycle)) != 0) return nullptr;
  in += end;

  const int64_t dx = value[2] - value[0];
  const int64_t dy = value[1] - value[3];
  const Integer x = integer_of(dx);
  const Integer y = integer_of(dy);
  const kernels::Texts low = Kernel::eight_digits(x.low, y.low);
  out = put(out, frame.before[4]);
  const char* const x_digits = out + x.negative;
  out = put_integer(out, x, low.first);
  out = put(out, frame.before[5]);
  const char* const y_digits = out + y.negative;
  out = put_integer(out, y, low.second);
  out = put(out, frame.before[6]);
  // The distance is the larger magnitude (dx's on a tie), just written as a
  // plain number: copy its digits, chosen by a condition rather than a
  // branch.
  const bool x_larger = x.magnitude >= y.magnitude;
  const char* const digits = x_larger ? x_digits : y_digits;
  const int length = x_larger ? x.length : y.length;
  char copy[kLoad];
  std::memcpy(copy, digits, kLoad);
  std::memcpy(out, copy, kLoad);
  out += length;
  return put(out, frame.end);
}

// Whether the input holds a whole window and its reach at `in`, and the
// output room for a cycle at `out`.
bool room(const char* in, const char* in_end, char* out, char* out_end) {
  return static_cast<std::size_t>(in_end - in) >= kWindow + kReach &&
         static_cast<std::size_t>(out_end - out) >= kRoom;
}

// The first cycles of a run, while fewer than kBehind bytes of it lie
// behind the window, whose digits a kernel may weigh from bytes before
// where the run starts, are taken from a copy of the window with room
// before it.
template <class Kernel, Format F, Layout::Kind K>
Stop run_as(const char* in, const char* in_end, char* out, char* out_end,
            char separator) {
  const char* const begin = in;
  while (static_cast<std::size_t>(in - begin) < kBehind &&
         room(in, in_end, out, out_end)) {
    char copy[kBehind + kWindow + kReach] = {};
    std::memcpy(copy + kBehind, in, kWindow + kReach);
    const char* window = copy + kBehind;
    char* const end = write_cycle<Kernel, F, K>(window, out, separator);
    if (end == nullptr) return {in, out};
    in += window - (copy + kBehind);
    out = end;
  }
  while (room(in, in_end, out, out_end)) {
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
