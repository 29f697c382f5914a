#ifndef GRID_DISTANCE_LANE_KERNELS_H_
#define GRID_DISTANCE_LANE_KERNELS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define GRID_DISTANCE_HAVE_SSE2_KERNEL 1
#endif
#if defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#define GRID_DISTANCE_HAVE_NEON_KERNEL 1
#endif

// The one job of the fast lane that each instruction set does its own way:
// reading a number's digits from the kSpan bytes at the first of them
// (after any sign): how many there are, whether white space ends them, and
// their value. The portable kernel, on 64-bit words, is the reference and
// serves every target; an SSE2 kernel (part of every x86-64) and a NEON
// kernel (part of every AArch64) classify 16 bytes at once, gather the
// answers as bit masks and weigh the digits in vector lanes. The kernel of a
// build is chosen when compiling, from the compiler's predefined macros;
// GRID_DISTANCE_PORTABLE_KERNEL forces the portable one. Every kernel reads
// every span alike.
namespace fast_lane::kernels {

// The bytes a kernel reads from the first digit on.
inline constexpr std::size_t kSpan = 16;
// A run of digits is counted up to this: a longer one is never plain.
inline constexpr unsigned kMaxLength = 11;
// The byte after the longest counted run is in the span.
static_assert(kMaxLength + 1 <= kSpan);
// The value is exact for runs up to this long, which covers every plain
// number (at most 10 digits).
inline constexpr unsigned kMaxValueLength = 10;

// What a kernel reads of a number's digits: how many lead the span (at most
// kMaxLength); how many white-space bytes (blank, \t..\r) follow them, as
// far as the kernel looks (`gap_open` when the byte after the counted ones
// was not looked at); and their value, exact whenever there are at most
// kMaxValueLength digits. Kernels may look at the white space as far as they
// like: what they say holds, however far they looked.
struct Digits {
  unsigned length;
  unsigned gap;
  bool gap_open;
  uint64_t value;

  // Whether white space ends the digits.
  bool ended() const { return gap != 0; }
};

inline bool is_space(unsigned char c) {
  return c == ' ' || static_cast<unsigned char>(c - '\t') < 5;
}

// The eight bytes at `p` as one number, the first byte lowest, whatever the
// machine's byte order.
inline uint64_t load8(const char* p) {
  unsigned char b[8];
  std::memcpy(b, p, sizeof b);
  return uint64_t{b[0]} | uint64_t{b[1]} << 8 | uint64_t{b[2]} << 16 |
         uint64_t{b[3]} << 24 | uint64_t{b[4]} << 32 | uint64_t{b[5]} << 40 |
         uint64_t{b[6]} << 48 | uint64_t{b[7]} << 56;
}

namespace portable {

// The number of leading decimal digits among the eight bytes of `word`
// (first byte lowest), 0 to 8. Each byte is flagged unless it lies in
// '0'..'9'; the flags below the first one are then counted with a multiply,
// so that neither the length nor its being 8 costs a branch.
inline unsigned leading_digits(uint64_t word) {
  const uint64_t t = word ^ 0x3030303030303030;  // digits become 0..9
  const uint64_t high = 0x8080808080808080;
  const uint64_t flagged = (((t & ~high) + 0x7676767676767676) | t) & high;
  const uint64_t below = (flagged - 1) & ~flagged & high;  // digit bytes
  return static_cast<unsigned>(((below >> 7) * 0x0101010101010101) >> 56);
}

// Whether `c` is a decimal digit, as 0 or 1.
inline unsigned digit_flag(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

// The value of the first `n` (0 to 8) digits of `word`: shifted so that the
// unused bytes drop out and become leading zeros (in two steps, as a shift
// by 64 is undefined), then combined pairwise in three steps.
inline uint64_t digits_value(uint64_t word, unsigned n) {
  const unsigned half_shift = 4 * (8 - n);
  uint64_t v = ((word & 0x0F0F0F0F0F0F0F0F) << half_shift) << half_shift;
  // Each step is v * scale + (v >> width) in one multiply: the product with
  // (scale << width) + 1, shifted back.
  v = ((v * ((10 << 8) + 1)) >> 8) & 0x00FF00FF00FF00FF;
  v = ((v * ((100 << 16) + 1)) >> 16) & 0x0000FFFF0000FFFF;
  return (v * ((uint64_t{10000} << 32) + 1)) >> 32;
}

// Up to eight digits from one word, a ninth, tenth and eleventh from single
// bytes counted only when all before them were digits; the value of the
// first eight scaled by the digits after them, and those added, by tables
// indexed by their count rather than by branches.
inline Digits read(const char* digits) {
  const uint64_t word = load8(digits);
  const unsigned n = leading_digits(word);
  const char* const q = digits + 8;
  const unsigned d8 = digit_flag(q[0]) & (n == 8);
  const unsigned d9 = digit_flag(q[1]) & d8;
  const unsigned tail = d8 + d9 + (digit_flag(q[2]) & d9);
  static constexpr uint64_t kPowersOf10[] = {1, 10, 100, 1000};
  static constexpr uint64_t kNinthScale[] = {0, 1, 10, 100};
  static constexpr uint64_t kTenthScale[] = {0, 0, 1, 10};
  const uint64_t value = digits_value(word, n) * kPowersOf10[tail] +
                         (q[0] & 0x0F) * kNinthScale[tail] +
                         (q[1] & 0x0F) * kTenthScale[tail];
  const unsigned length = n + tail;
  // Only the byte after the digits: the lane looks at any further white
  // space itself, as cheaply as a count here would.
  const bool ended = is_space(static_cast<unsigned char>(digits[length]));
  return {length, ended, ended, value};
}

}  // namespace portable

// The vector kernels read the digits of the whole span as one number with
// the bytes from `length` on taken as zeros: the value times 10^(16 -
// length), below 10^16. Dividing by a power of ten that is known to divide
// it exactly is a shift by the power of two in it and a multiply by the
// inverse, modulo 2^64, of the odd power of five left.
namespace exact {

inline constexpr unsigned kDigits = 16;
static_assert(kDigits == kSpan && kMaxLength <= kDigits);

// The inverse modulo 2^64 of an odd number, by Newton's iteration: each step
// doubles the bits that are right, from the three of x = a.
constexpr uint64_t inverse(uint64_t a) {
  uint64_t x = a;
  for (int i = 0; i < 5; ++i) x *= 2 - a * x;
  return x;
}

struct Divisors {
  uint64_t inverse_of_power_of_5[kDigits + 1];
};
constexpr Divisors kDivisors = [] {
  Divisors d{};
  uint64_t power = 1;
  for (unsigned k = 0; k <= kDigits; ++k, power *= 5) {
    d.inverse_of_power_of_5[k] = inverse(power);
  }
  return d;
}();
static_assert(kDivisors.inverse_of_power_of_5[1] * 5 == 1);
static_assert(kDivisors.inverse_of_power_of_5[kDigits] * 152587890625 == 1);

// `scaled`, a multiple of 10^(kDigits - length), divided by it.
inline uint64_t unscale(uint64_t scaled, unsigned length) {
  const unsigned k = kDigits - length;
  return (scaled >> k) * kDivisors.inverse_of_power_of_5[k];
}

// Bytes 0xFF then 0: the 16 bytes from kDigits - n keep the first n.
alignas(16) inline constexpr unsigned char kKeepFirst[2 * kDigits] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The length and the gap from bit masks of the span (bit i for byte i):
// its digits and its white space.
inline unsigned length_of(uint32_t digits) {
  // Bits from 16 on are set: the count stops within the span.
  const uint32_t not_digits = ~digits;
#if defined(__GNUC__)
  const auto length = static_cast<unsigned>(__builtin_ctz(not_digits));
#else
  unsigned length = 0;
  while ((not_digits >> length & 1) == 0) ++length;
#endif
  return length < kMaxLength ? length : kMaxLength;
}
inline unsigned gap_of(uint32_t spaces, unsigned length) {
  // The bits shifted in from above are clear: the count stops at the span's
  // end.
  const uint32_t not_spaces = ~(spaces >> length);
#if defined(__GNUC__)
  return static_cast<unsigned>(__builtin_ctz(not_spaces));
#else
  unsigned gap = 0;
  while ((not_spaces >> gap & 1) == 0) ++gap;
  return gap;
#endif
}

}  // namespace exact

#if GRID_DISTANCE_HAVE_SSE2_KERNEL
namespace sse2 {

// Digits are the bytes whose distance from '0' is at most 9 unsigned, white
// space a blank or a distance from '\t' of at most 4: each an unsigned
// minimum and a compare, all 16 bytes at once, gathered by movemask. The
// value: the digits kept, then weighted and added pairwise three times
// (by 10, 100 and 10^4) with multiply-adds of 16-bit lanes.
inline Digits read(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i from0 = _mm_sub_epi8(v, _mm_set1_epi8('0'));
  const __m128i digit =
      _mm_cmpeq_epi8(_mm_min_epu8(from0, _mm_set1_epi8(9)), from0);
  const __m128i from_tab = _mm_sub_epi8(v, _mm_set1_epi8('\t'));
  const __m128i space = _mm_or_si128(
      _mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
      _mm_cmpeq_epi8(_mm_min_epu8(from_tab, _mm_set1_epi8(4)), from_tab));
  const unsigned length =
      exact::length_of(static_cast<uint32_t>(_mm_movemask_epi8(digit)));
  const unsigned gap =
      exact::gap_of(static_cast<uint32_t>(_mm_movemask_epi8(space)), length);

  const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(
      exact::kKeepFirst + exact::kDigits - length));
  const __m128i d = _mm_and_si128(from0, keep);
  const __m128i zero = _mm_setzero_si128();
  const __m128i by10 = _mm_set1_epi32((1 << 16) | 10);
  const __m128i pairs =
      _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(d, zero), by10),
                      _mm_madd_epi16(_mm_unpackhi_epi8(d, zero), by10));
  const __m128i quads = _mm_madd_epi16(pairs, _mm_set1_epi32((1 << 16) | 100));
  const __m128i eights = _mm_madd_epi16(_mm_packs_epi32(quads, quads),
                                        _mm_set1_epi32((1 << 16) | 10000));
  const auto halves = static_cast<uint64_t>(_mm_cvtsi128_si64(eights));
  const uint64_t scaled = (halves & 0xFFFFFFFF) * 100000000 + (halves >> 32);
  return {length, gap, length + gap == kSpan, exact::unscale(scaled, length)};
}

}  // namespace sse2
#endif

#if GRID_DISTANCE_HAVE_NEON_KERNEL
namespace neon {

// The bit of each byte's place, to gather compare results into a mask.
inline uint32_t mask_of(uint8x16_t flags) {
  static constexpr uint8_t kBits[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                        1, 2, 4, 8, 16, 32, 64, 128};
  const uint8x16_t bits = vandq_u8(flags, vld1q_u8(kBits));
  return vaddv_u8(vget_low_u8(bits)) |
         static_cast<uint32_t>(vaddv_u8(vget_high_u8(bits))) << 8;
}

// As the SSE2 kernel: unsigned distances compared, 16 bytes at once; the
// value by multiplying lanes by 10, 100 and 10^4 and adding neighbours.
inline Digits read(const char* p) {
  const uint8x16_t v = vld1q_u8(reinterpret_cast<const uint8_t*>(p));
  const uint8x16_t from0 = vsubq_u8(v, vdupq_n_u8('0'));
  const uint8x16_t digit = vcleq_u8(from0, vdupq_n_u8(9));
  const uint8x16_t space =
      vorrq_u8(vceqq_u8(v, vdupq_n_u8(' ')),
               vcleq_u8(vsubq_u8(v, vdupq_n_u8('\t')), vdupq_n_u8(4)));
  const unsigned length = exact::length_of(mask_of(digit));
  const unsigned gap = exact::gap_of(mask_of(space), length);

  const uint8x16_t d =
      vandq_u8(from0, vld1q_u8(exact::kKeepFirst + exact::kDigits - length));
  static constexpr uint8_t kBy10[16] = {10, 1, 10, 1, 10, 1, 10, 1,
                                        10, 1, 10, 1, 10, 1, 10, 1};
  static constexpr uint16_t kBy100[8] = {100, 1, 100, 1, 100, 1, 100, 1};
  static constexpr uint32_t kBy10000[4] = {10000, 1, 10000, 1};
  const uint16x8_t pairs = vpaddlq_u8(vmulq_u8(d, vld1q_u8(kBy10)));
  const uint32x4_t quads = vpaddlq_u16(vmulq_u16(pairs, vld1q_u16(kBy100)));
  const uint64x2_t eights = vpaddlq_u32(vmulq_u32(quads, vld1q_u32(kBy10000)));
  const uint64_t scaled =
      vgetq_lane_u64(eights, 0) * 100000000 + vgetq_lane_u64(eights, 1);
  return {length, gap, length + gap == kSpan, exact::unscale(scaled, length)};
}

}  // namespace neon
#endif

// The kernel of this build, and its name.
#if GRID_DISTANCE_HAVE_SSE2_KERNEL && !defined(GRID_DISTANCE_PORTABLE_KERNEL)
inline Digits read(const char* p) { return sse2::read(p); }
inline constexpr const char* kName = "sse2";
#elif GRID_DISTANCE_HAVE_NEON_KERNEL && !defined(GRID_DISTANCE_PORTABLE_KERNEL)
inline Digits read(const char* p) { return neon::read(p); }
inline constexpr const char* kName = "neon";
#else
inline Digits read(const char* p) { return portable::read(p); }
inline constexpr const char* kName = "portable";
#endif

}  // namespace fast_lane::kernels

#endif  // GRID_DISTANCE_LANE_KERNELS_H_
