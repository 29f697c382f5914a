#include "fast_lane.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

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
// A number's digits are read from the kernels::kSpan bytes after its sign,
// and its echo copies kLoad: both stay in the block for a number that
// starts in the window.
static_assert(1 + kernels::kSpan <= kReach && kLoad <= kReach);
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

// Moves `p` past the white space at it, stopping at `limit`.
void skip_spaces(const char*& p, const char* limit) {
  while (p < limit && kernels::is_space(static_cast<unsigned char>(*p))) ++p;
}

// Scans the number at `p`, which must start before `window_end`: moves `p`
// past it and the white space after it, sets `value` and `end` (where the
// number's text ends), and echoes the text at `out` (moved past it too).
// Returns whether it is plain (see run()). The kernel reads the digits and
// tells the white space after them, so that the next number's place is
// known without looking at its bytes again; length and sign are applied
// arithmetically rather than by branches, which random lengths would
// mispredict.
GRID_DISTANCE_INLINE bool scan_number(const char*& p, const char* window_end,
                                      char*& out, int64_t& value,
                                      const char*& end) {
  if (p >= window_end) return false;
  const unsigned negative = *p == '-';
  const char* const digits = p + negative;
  const kernels::Digits read = kernels::read(digits);
  const unsigned length = read.length;
  const uint64_t magnitude = read.value;
  // 1 to 10 digits without a leading zero, and not -0, is a magnitude no
  // less than the least one of that length and sign; in range, no more than
  // the greatest. Combined with & rather than &&, so that the tests cost one
  // branch, not four.
  const bool plain = (magnitude >= kLeast[negative][length]) &
                     (magnitude <= uint64_t{0x7FFFFFFF} + negative) &
                     read.ended();
  const uint64_t sign = 0 - static_cast<uint64_t>(negative);
  value = static_cast<int64_t>((magnitude ^ sign) - sign);
  // Plain text is already the value's canonical form: echo it as typed.
  std::memcpy(out, p, kLoad);
  out += negative + static_cast<std::size_t>(length);
  end = digits + length;
  p = end + read.gap;
  if (read.gap_open) skip_spaces(p, window_end);
  return plain;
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

// The eight decimal digits of `v` (below 10^8) as ASCII in one word, the
// first digit in the lowest byte: the halves, quarters and eighths are split
// off side by side in lanes of one 64-bit word.
uint64_t eight_digits(uint32_t v) {
  uint64_t y = v / 10000 | static_cast<uint64_t>(v % 10000) << 32;
  uint64_t z = ((y * 10486) >> 20) & 0x0000007F0000007F;  // lanes / 100
  y = z | (y - z * 100) << 16;
  z = ((y * 103) >> 10) & 0x000F000F000F000F;  // lanes / 10
  y = z | (y - z * 10) << 8;
  return y | 0x3030303030303030;
}

// A path component (magnitude below 2^32) as a plain integer: the sign is
// written and the magnitude taken without a branch, the low eight digits
// formed side by side in one word, the top two from a table, and the leading
// zeros shifted out by amounts computed from the length. Writes at most
// 1 + 2 + 8 bytes from `out`.
GRID_DISTANCE_INLINE char* put_integer(char* out, int64_t value) {
  const uint64_t sign = 0 - static_cast<uint64_t>(value < 0);
  const auto v =
      static_cast<uint32_t>((static_cast<uint64_t>(value) ^ sign) - sign);
  *out = '-';
  out += sign & 1;
  const int length = decimal_length(v);
  const int high_count = length > 8 ? length - 8 : 0;
  store8(out, kTopDigits[v / 100000000] >> (8 * (2 - high_count)));
  const int low_count = length - high_count;
  store8(out + high_count,
         eight_digits(v % 100000000) >> (8 * (8 - low_count)));
  return out + length;
}

char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Writes everything format F writes for the cycle whose first number is at
// `p`, its frame's lengths known at compile time, and returns the end of it,
// with `p` moved to the next number (past the white space after the
// cycle) and `in` to the end of the cycle's last number; or returns null for
// a cycle that is not plain (having written what no one will commit).
template <Format F>
char* write_cycle(const char*& in, const char*& p, char* out) {
  constexpr const Frame& frame = frame_of(F);
  const char* const window_end = p + kWindow;
  const char* end;
  int64_t value[4];
  // The first number is echoed after the text before it, which is written
  // only once the number is known to be plain: most cycles that are not
  // give up there.
  constexpr std::size_t kLead =
      (F == Format::kDialogue ? kPromptsSize : 0) + frame.before[0].size();
  char* const lead = out;
  out += kLead;
  if (!scan_number(p, window_end, out, value[0], end)) return nullptr;
  char* lead_end = lead;
  if constexpr (F == Format::kDialogue) {
    lead_end = put(lead_end, kFirstPromptText);
    lead_end = put(lead_end, "\n");
    lead_end = put(lead_end, kSecondPromptText);
  }
  put(lead_end, frame.before[0]);
  out = put(out, frame.before[1]);
  if (!scan_number(p, window_end, out, value[1], end)) return nullptr;
  out = put(out, frame.before[2]);
  if (!scan_number(p, window_end, out, value[2], end)) return nullptr;
  out = put(out, frame.before[3]);
  if (!scan_number(p, window_end, out, value[3], end)) return nullptr;
  in = end;

  const int64_t dx = value[2] - value[0];
  const int64_t dy = value[1] - value[3];
  const char* text[2][2];  // where dy and dx were written: begin, end
  out = put(out, frame.before[4]);
  text[1][0] = out;
  out = put_integer(out, dx);
  text[1][1] = out;
  out = put(out, frame.before[5]);
  text[0][0] = out;
  out = put_integer(out, dy);
  text[0][1] = out;
  out = put(out, frame.before[6]);
  // The distance is the larger magnitude (dx's on a tie), just written as a
  // plain number: copy its digits, chosen by an index rather than a branch.
  const int64_t x = dx < 0 ? -dx : dx;
  const int64_t y = dy < 0 ? -dy : dy;
  const auto* chosen = text[x >= y];
  const char* digits = chosen[0] + (*chosen[0] == '-');
  char copy[kLoad];
  std::memcpy(copy, digits, kLoad);
  std::memcpy(out, copy, kLoad);
  out += chosen[1] - digits;
  return put(out, frame.end);
}

template <Format F>
Stop run_as(const char* in, const char* in_end, char* out, char* out_end) {
  const char* p = in;
  skip_spaces(p, in_end);
  while (static_cast<std::size_t>(in_end - p) >= kWindow + kReach &&
         static_cast<std::size_t>(out_end - out) >= kRoom) {
    char* const end = write_cycle<F>(in, p, out);
    if (end == nullptr) break;
    out = end;
  }
  return {in, out};
}

}  // namespace
Stop run(const char* in, const char* in_end, char* out, char* out_end,
         Format format) {
  switch (format) {
    case Format::kTsv:
      return run_as<Format::kTsv>(in, in_end, out, out_end);
    case Format::kCsv:
      return run_as<Format::kCsv>(in, in_end, out, out_end);
    case Format::kJson:
      return run_as<Format::kJson>(in, in_end, out, out_end);
    case Format::kDialogue:
      break;
  }
  return run_as<Format::kDialogue>(in, in_end, out, out_end);
}

}  // namespace fast_lane
