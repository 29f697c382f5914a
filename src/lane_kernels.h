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

// The jobs of the fast lane that each instruction set does its own way:
// telling which of a window of kWidth bytes are white space, and which are
// one given byte (a line feed, a separator), as bit masks; reading the bytes
// that end at a number's end as digits (whether they all are, and their
// value); and writing the low eight digits of two numbers. The portable
// kernel, on 64-bit words, is the reference and serves every target; an
// SSE2 kernel (part of every x86-64) and a NEON kernel (part of every
// AArch64) compare 16 bytes at once, gather the answers as bit masks and
// weigh digits in vector lanes. On x86-64 an AVX2 kernel
// (fast_lane_avx2.cc) classifies the window whole instead (Classes), 32
// bytes at once, so that the lane checks the text of a cycle's four numbers
// at once by masks; for the others, with half as many bytes a compare, that
// costs more than checking each number's digits as they are weighed. Which
// kernels a build holds follows from the compiler's predefined macros;
// which one runs is chosen when the program starts (fast_lane.h). Every
// kernel gives the same answers.

// The lane's cycle is one straight run of code: its kernel's functions are
// inlined into it whatever the compiler would weigh.
#if defined(__GNUC__)
#define GRID_DISTANCE_INLINE inline __attribute__((always_inline))
#else
#define GRID_DISTANCE_INLINE inline
#endif

namespace fast_lane::kernels {

// The bytes classified at once: one bit each in a 64-bit mask.
inline constexpr std::size_t kWidth = 64;
static_assert(kWidth % 16 == 0);
// digits_before() weighs fewer than kSpan digits that end at a number's
// end, exactly up to kExactDigits of them; it reads within the kSpan bytes
// on either side of the end. (The AVX2 kernel, which classifies, weighs
// any count a window holds, below kWidth: of more than kExactDigits, some
// of the last.)
inline constexpr unsigned kSpan = 16;
inline constexpr unsigned kExactDigits = 10;

// The digits before a number's end: whether the bytes weighed are not all
// digits (a word with bits above the 32nd when they are not, else zero),
// and their value.
struct Digits {
  uint64_t not_all;
  uint64_t value;
};

// The digits before two numbers' ends.
struct DigitsPair {
  Digits first;
  Digits second;
};

// A window's bytes by class, one bit a byte (byte i is bit i), from a kernel
// that classifies (kClassifies): white space (blank, \t to \r), minus
// signs, and others: neither white space nor a digit nor a minus sign.
struct Classes {
  uint64_t spaces;
  uint64_t minus;
  uint64_t others;
};

// The eight decimal digits of two numbers as ASCII, each in a word whose
// lowest byte holds the first digit.
struct Texts {
  uint64_t first;
  uint64_t second;
};

// The eight bytes at `p` as one number, the first byte lowest, and the
// reverse, whatever the machine's byte order: one load or store where the
// order is known to be the lowest first (a compiler may not see that the
// byte-by-byte form is one, and clang for AVX2 makes it a score of vector
// instructions).
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
inline uint64_t load8(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}
inline void store8(char* out, uint64_t word) {
  std::memcpy(out, &word, sizeof word);
}
#else
inline uint64_t load8(const char* p) {
  unsigned char b[8];
  std::memcpy(b, p, sizeof b);
  return uint64_t{b[0]} | uint64_t{b[1]} << 8 | uint64_t{b[2]} << 16 |
         uint64_t{b[3]} << 24 | uint64_t{b[4]} << 32 | uint64_t{b[5]} << 40 |
         uint64_t{b[6]} << 48 | uint64_t{b[7]} << 56;
}
inline void store8(char* out, uint64_t word) {
  const unsigned char b[8] = {static_cast<unsigned char>(word),
                              static_cast<unsigned char>(word >> 8),
                              static_cast<unsigned char>(word >> 16),
                              static_cast<unsigned char>(word >> 24),
                              static_cast<unsigned char>(word >> 32),
                              static_cast<unsigned char>(word >> 40),
                              static_cast<unsigned char>(word >> 48),
                              static_cast<unsigned char>(word >> 56)};
  std::memcpy(out, b, sizeof b);
}
#endif

namespace portable {

inline constexpr uint64_t kHigh = 0x8080808080808080;
inline constexpr uint64_t kLow7 = ~kHigh;
inline constexpr uint64_t each_byte(unsigned char c) {
  return uint64_t{0x0101010101010101} * c;
}

// The high bits of the eight bytes of `flags` (which has no other bits) as
// eight bits, byte i's as bit i: one multiply moves the bit of byte i up by
// 49 - 7i, into the top byte, and no two products meet.
inline uint64_t gather(uint64_t flags) {
  return (flags * 0x0002040810204081) >> 56;
}

// Each byte's high bit set when it is not a decimal digit: with '0' made 0,
// a byte below 10 neither reaches 0x80 when 0x76 is added nor has that bit
// itself. Only a byte that has the high bit carries into the next one,
// which can then look like a non-digit whatever it is: the flags are right
// up to the first byte of 0x80 or more, and there is a flag at or before
// any byte that is not a digit.
inline uint64_t not_digit_flags(uint64_t word) {
  const uint64_t t = word ^ each_byte('0');
  return ((t + each_byte(0x76)) | t) & kHigh;
}

// Each byte's high bit set when it is white space. Adding 0x80 - n to a
// byte's low seven bits reaches the high bit when they are at least n; of
// the four limits 9, 14, 32 and 33 a byte in \t..\r passes one and a blank
// three, every other byte none, two or four: their XOR is the white space,
// once the bytes that have the high bit themselves are left out.
inline uint64_t space_flags(uint64_t word) {
  const uint64_t low = word & kLow7;
  const uint64_t passed =
      (low + each_byte(0x80 - '\t')) ^ (low + each_byte(0x80 - '\r' - 1)) ^
      (low + each_byte(0x80 - ' ')) ^ (low + each_byte(0x80 - ' ' - 1));
  return passed & ~word & kHigh;
}

// Each byte's high bit set when it is `c`: the byte XOR c is zero, and a
// zero byte alone neither reaches 0x80 when 0x7F is added to its low seven
// bits nor has that bit itself.
inline uint64_t equal_flags(uint64_t word, unsigned char c) {
  const uint64_t t = word ^ each_byte(c);
  return ~(((t & kLow7) + kLow7) | t) & kHigh;
}

GRID_DISTANCE_INLINE uint64_t bytes_equal(const char* p, char c) {
  uint64_t equal = 0;
  for (unsigned k = 0; k < kWidth / 8; ++k) {
    equal |=
        gather(equal_flags(load8(p + 8 * k), static_cast<unsigned char>(c)))
        << (8 * k);
  }
  return equal;
}

GRID_DISTANCE_INLINE uint64_t white_space(const char* p) {
  uint64_t spaces = 0;
  for (unsigned k = 0; k < kWidth / 8; ++k) {
    spaces |= gather(space_flags(load8(p + 8 * k))) << (8 * k);
  }
  return spaces;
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

// The high bits of the first n bytes of a word, n from 0 to 8.
struct ByteMasks {
  uint64_t first[9];
};
inline constexpr ByteMasks kHighBits = [] {
  ByteMasks masks{};
  for (unsigned n = 1; n <= 8; ++n) {
    masks.first[n] = masks.first[n - 1] | uint64_t{0x80} << (8 * (n - 1));
  }
  return masks;
}();
static_assert(kHighBits.first[8] == kHigh && kHighBits.first[2] == 0x8080);

// The `count` (below kSpan) bytes that end at `end` as digits, read forward
// from the first of them (this kernel needs no bytes before a number):
// up to eight digits from one word, the rest from the next, the value of
// the first eight scaled by the count of those after them and the ninth
// and tenth added, by tables indexed by the count rather than by branches.
// The value is exact up to ten digits.
GRID_DISTANCE_INLINE Digits digits_before(const char* end, unsigned count) {
  const char* const p = end - count;
  const unsigned head = count < 8 ? count : 8;
  const unsigned tail = count - head;  // 0 to 7
  const uint64_t word = load8(p);
  const uint64_t not_digits =
      (not_digit_flags(word) & kHighBits.first[head]) |
      (not_digit_flags(load8(p + 8)) & kHighBits.first[tail]);
  static constexpr uint64_t kPowersOf10[8] = {1, 10, 100, 1000};
  static constexpr uint64_t kNinthScale[8] = {0, 1, 10, 100};
  static constexpr uint64_t kTenthScale[8] = {0, 0, 1, 10};
  const char* const q = p + 8;
  return {not_digits | not_digits << 32,
          digits_value(word, head) * kPowersOf10[tail] +
              (q[0] & 0x0F) * kNinthScale[tail] +
              (q[1] & 0x0F) * kTenthScale[tail]};
}

// The eight decimal digits of `v` (below 10^8) in one word: the halves,
// quarters and eighths are split off side by side in lanes of the word.
inline uint64_t eight_digits(uint32_t v) {
  uint64_t y = v / 10000 | static_cast<uint64_t>(v % 10000) << 32;
  uint64_t z = ((y * 10486) >> 20) & 0x0000007F0000007F;  // lanes / 100
  y = z | (y - z * 100) << 16;
  z = ((y * 103) >> 10) & 0x000F000F000F000F;  // lanes / 10
  y = z | (y - z * 10) << 8;
  return y | each_byte('0');
}
GRID_DISTANCE_INLINE Texts eight_digits(uint32_t a, uint32_t b) {
  return {eight_digits(a), eight_digits(b)};
}

}  // namespace portable

// Bytes 0 then 0xFF: the kSpan bytes from n keep the last n (all of them
// for n from kSpan to kWidth - 1).
struct KeepLast {
  unsigned char bytes[kSpan + kWidth];
};
inline constexpr KeepLast kKeepLast = [] {
  KeepLast keep{};
  for (unsigned i = kSpan; i < kSpan + kWidth; ++i) keep.bytes[i] = 0xFF;
  return keep;
}();
inline const unsigned char* keep_last(unsigned n) {
  return kKeepLast.bytes + n;
}

#if GRID_DISTANCE_HAVE_SSE2_KERNEL
namespace sse2 {

GRID_DISTANCE_INLINE uint64_t bytes_equal(const char* p, char c) {
  uint64_t equal = 0;
  const __m128i wanted = _mm_set1_epi8(c);
  for (unsigned k = 0; k < kWidth / 16; ++k) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    equal |= uint64_t{static_cast<uint16_t>(
                 _mm_movemask_epi8(_mm_cmpeq_epi8(v, wanted)))}
             << (16 * k);
  }
  return equal;
}

GRID_DISTANCE_INLINE uint64_t white_space(const char* p) {
  uint64_t spaces = 0;
  for (unsigned k = 0; k < kWidth / 16; ++k) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const __m128i from_tab = _mm_sub_epi8(v, _mm_set1_epi8('\t'));
    const __m128i space = _mm_or_si128(
        _mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
        _mm_cmpeq_epi8(_mm_min_epu8(from_tab, _mm_set1_epi8(4)), from_tab));
    spaces |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(space))}
              << (16 * k);
  }
  return spaces;
}

// The digits kept (the last `count` of the kSpan bytes before `end`) are
// weighed and added pairwise three times (by 10, 100 and 10^4) with
// multiply-adds of 16-bit lanes; the two halves of eight digits make the
// number.
GRID_DISTANCE_INLINE Digits digits_before(const char* end, unsigned count) {
  const __m128i v =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - kSpan));
  const __m128i keep =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep_last(count)));
  const __m128i from0 = _mm_sub_epi8(v, _mm_set1_epi8('0'));
  const __m128i digit =
      _mm_cmpeq_epi8(_mm_min_epu8(from0, _mm_set1_epi8(9)), from0);
  const uint64_t not_all = uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(
                               _mm_andnot_si128(digit, keep)))}
                           << 32;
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
  return {not_all, (halves & 0xFFFFFFFF) * 100000000 + (halves >> 32)};
}

// Both numbers at once, one in each half: divided by 10^4 with a 32-bit
// multiply by 2^45 / 10^4 (rounded up, exact below 10^8); each half's two
// groups of four digits spread over four 16-bit lanes, which high
// multiplies divide by 1000, 100, 10 and 1 (through 2^16 and a second
// multiply: x / 10^k is x * 4 * d_k >> 16 and then * s_k >> 16); the digit
// is each such prefix less ten times the one before it.
GRID_DISTANCE_INLINE Texts eight_digits(uint32_t a, uint32_t b) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i v = _mm_unpacklo_epi64(
      _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)), zero),
      _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(b)), zero));
  alignas(16) static constexpr uint32_t kInverse[4] = {0xD1B71759, 0,
                                                       0xD1B71759, 0};
  alignas(16) static constexpr uint32_t k10000[4] = {10000, 0, 10000, 0};
  const __m128i high = _mm_srli_epi64(
      _mm_mul_epu32(v,
                    _mm_load_si128(reinterpret_cast<const __m128i*>(kInverse))),
      45);
  const __m128i low = _mm_sub_epi32(
      v, _mm_mul_epu32(
             high, _mm_load_si128(reinterpret_cast<const __m128i*>(k10000))));
  // 16-bit lanes: [high a, low a, 0, 0, high b, low b, 0, 0], times 4.
  const __m128i groups =
      _mm_slli_epi16(_mm_or_si128(high, _mm_slli_epi64(low, 16)), 2);
  const __m128i divisors =
      _mm_setr_epi16(8389, 5243, 13108, -32768, 8389, 5243, 13108, -32768);
  const __m128i shifts = _mm_setr_epi16(1 << 7, 1 << 11, 1 << 13, -32768,
                                        1 << 7, 1 << 11, 1 << 13, -32768);
  const auto digits = [&](__m128i pair) {
    const __m128i spread = _mm_unpacklo_epi32(pair, pair);  // [h h h h l l l l]
    const __m128i prefixes =
        _mm_mulhi_epu16(_mm_mulhi_epu16(spread, divisors), shifts);
    return _mm_sub_epi16(
        prefixes,
        _mm_slli_epi64(_mm_mullo_epi16(prefixes, _mm_set1_epi16(10)), 16));
  };
  const __m128i text =
      _mm_add_epi8(_mm_packus_epi16(digits(_mm_unpacklo_epi16(groups, groups)),
                                    digits(_mm_unpackhi_epi16(groups, groups))),
                   _mm_set1_epi8('0'));
  return {
      static_cast<uint64_t>(_mm_cvtsi128_si64(text)),
      static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(text, text)))};
}

}  // namespace sse2
#endif

#if GRID_DISTANCE_HAVE_NEON_KERNEL
namespace neon {

// The bit of each byte's place, to gather compare results into a mask.
inline uint64_t mask_of(uint8x16_t flags) {
  static constexpr uint8_t kBits[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                        1, 2, 4, 8, 16, 32, 64, 128};
  const uint8x16_t bits = vandq_u8(flags, vld1q_u8(kBits));
  return vaddv_u8(vget_low_u8(bits)) |
         static_cast<uint64_t>(vaddv_u8(vget_high_u8(bits))) << 8;
}

GRID_DISTANCE_INLINE uint64_t bytes_equal(const char* p, char c) {
  uint64_t equal = 0;
  for (unsigned k = 0; k < kWidth / 16; ++k) {
    const uint8x16_t v = vld1q_u8(reinterpret_cast<const uint8_t*>(p + 16 * k));
    equal |= mask_of(vceqq_u8(v, vdupq_n_u8(static_cast<uint8_t>(c))))
             << (16 * k);
  }
  return equal;
}

GRID_DISTANCE_INLINE uint64_t white_space(const char* p) {
  uint64_t spaces = 0;
  for (unsigned k = 0; k < kWidth / 16; ++k) {
    const uint8x16_t v = vld1q_u8(reinterpret_cast<const uint8_t*>(p + 16 * k));
    const uint8x16_t space =
        vorrq_u8(vceqq_u8(v, vdupq_n_u8(' ')),
                 vcleq_u8(vsubq_u8(v, vdupq_n_u8('\t')), vdupq_n_u8(4)));
    spaces |= mask_of(space) << (16 * k);
  }
  return spaces;
}

// As the SSE2 kernel, multiplying lanes by 10, 100 and 10^4 and adding
// neighbours; all kept bytes are digits when none of them lies beyond 9.
GRID_DISTANCE_INLINE Digits digits_before(const char* end, unsigned count) {
  const uint8x16_t v = vld1q_u8(reinterpret_cast<const uint8_t*>(end - kSpan));
  const uint8x16_t d =
      vandq_u8(vsubq_u8(v, vdupq_n_u8('0')), vld1q_u8(keep_last(count)));
  const uint64_t not_all = uint64_t{vmaxvq_u8(d) > 9} << 32;
  static constexpr uint8_t kBy10[16] = {10, 1, 10, 1, 10, 1, 10, 1,
                                        10, 1, 10, 1, 10, 1, 10, 1};
  static constexpr uint16_t kBy100[8] = {100, 1, 100, 1, 100, 1, 100, 1};
  static constexpr uint32_t kBy10000[4] = {10000, 1, 10000, 1};
  const uint16x8_t pairs = vpaddlq_u8(vmulq_u8(d, vld1q_u8(kBy10)));
  const uint32x4_t quads = vpaddlq_u16(vmulq_u16(pairs, vld1q_u16(kBy100)));
  const uint64x2_t eights = vpaddlq_u32(vmulq_u32(quads, vld1q_u32(kBy10000)));
  return {not_all,
          vgetq_lane_u64(eights, 0) * 100000000 + vgetq_lane_u64(eights, 1)};
}

// Both numbers at once: divided by 10^4 with a widening multiply by
// 2^45 / 10^4 (rounded up, exact below 10^8), each group of four by 100
// (x * 5243 >> 19, exact below 10^4), each pair by 10 (x * 103 >> 10,
// exact below 100); the digits zipped into place.
GRID_DISTANCE_INLINE Texts eight_digits(uint32_t a, uint32_t b) {
  const uint32x2_t v = {a, b};
  const uint32x2_t high =
      vmovn_u64(vshrq_n_u64(vmull_u32(v, vdup_n_u32(0xD1B71759)), 45));
  const uint32x2_t low = vmls_u32(v, high, vdup_n_u32(10000));
  const uint32x2x2_t halves = vzip_u32(high, low);  // [ha la] [hb lb]
  const uint16x4_t groups =
      vmovn_u32(vcombine_u32(halves.val[0], halves.val[1]));
  const uint16x4_t hundreds =
      vshr_n_u16(vshrn_n_u32(vmull_u16(groups, vdup_n_u16(5243)), 16), 3);
  const uint16x4_t rest = vmls_u16(groups, hundreds, vdup_n_u16(100));
  const uint16x4x2_t zipped = vzip_u16(hundreds, rest);
  const uint16x8_t pairs = vcombine_u16(zipped.val[0], zipped.val[1]);
  const uint16x8_t tens = vshrq_n_u16(vmulq_n_u16(pairs, 103), 10);
  const uint16x8_t units = vmlsq_n_u16(pairs, tens, 10);
  const uint16x8x2_t digits = vzipq_u16(tens, units);
  const uint8x8_t zero_char = vdup_n_u8('0');
  return {
      vget_lane_u64(
          vreinterpret_u64_u8(vadd_u8(vmovn_u16(digits.val[0]), zero_char)), 0),
      vget_lane_u64(
          vreinterpret_u64_u8(vadd_u8(vmovn_u16(digits.val[1]), zero_char)),
          0)};
}

}  // namespace neon
#endif

// The number of bytes equal to `c` in [p, end): how the reader counts
// lines. Whole 16-byte chunks are compared in vector registers, four at a
// step while four are left, and the matches added into 16 one-byte
// counters, up to kBatch chunks at a time, then summed; the last bytes one
// by one. Explicit, so that no compiler's auto-vectoriser decides its
// speed. The kernel of the target (SSE2, NEON, the portable loop) is used:
// lines are counted outside the lane.
inline int64_t count_equal(const char* p, const char* end, char c) {
  int64_t total = 0;
  // A one-byte counter takes at most one match a chunk.
  constexpr std::ptrdiff_t kBatch = 252;
  static_assert(kBatch <= 255 && kBatch % 4 == 0);
#if GRID_DISTANCE_HAVE_SSE2_KERNEL
  const __m128i wanted = _mm_set1_epi8(c);
  const auto matches = [wanted](const char* q) {  // -1 each
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)),
                          wanted);
  };
  while (end - p >= 16) {
    const std::ptrdiff_t chunks =
        (end - p) / 16 < kBatch ? (end - p) / 16 : kBatch;
    const char* const stop = p + 16 * chunks;
    __m128i counts = _mm_setzero_si128();
    for (; stop - p >= 64; p += 64) {
      counts = _mm_sub_epi8(
          counts, _mm_add_epi8(_mm_add_epi8(matches(p), matches(p + 16)),
                               _mm_add_epi8(matches(p + 32), matches(p + 48))));
    }
    for (; p != stop; p += 16) counts = _mm_sub_epi8(counts, matches(p));
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    total += _mm_cvtsi128_si32(sums) +
             _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
  }
#elif GRID_DISTANCE_HAVE_NEON_KERNEL
  const uint8x16_t wanted = vdupq_n_u8(static_cast<uint8_t>(c));
  const auto matches = [wanted](const char* q) {  // 0xFF, -1, each
    return vceqq_u8(vld1q_u8(reinterpret_cast<const uint8_t*>(q)), wanted);
  };
  while (end - p >= 16) {
    const std::ptrdiff_t chunks =
        (end - p) / 16 < kBatch ? (end - p) / 16 : kBatch;
    const char* const stop = p + 16 * chunks;
    uint8x16_t counts = vdupq_n_u8(0);
    for (; stop - p >= 64; p += 64) {
      counts = vsubq_u8(counts,
                        vaddq_u8(vaddq_u8(matches(p), matches(p + 16)),
                                 vaddq_u8(matches(p + 32), matches(p + 48))));
    }
    for (; p != stop; p += 16) counts = vsubq_u8(counts, matches(p));
    total += vaddlvq_u8(counts);
  }
#else
  // Sixteen one-byte counters in a loop of fixed shape.
  while (end - p >= 16) {
    const std::ptrdiff_t chunks = (end - p) / 16 < 255 ? (end - p) / 16 : 255;
    unsigned char counts[16] = {};
    for (std::ptrdiff_t k = 0; k < chunks; ++k, p += 16) {
      for (int i = 0; i < 16; ++i) counts[i] += p[i] == c;
    }
    for (const unsigned char n : counts) total += n;
  }
#endif
  for (; p != end; ++p) total += *p == c;
  return total;
}

// Each kernel's jobs as a type, for the lane's template
// (fast_lane_cycles.h); AVX2's is made the same way in its lane's own unit,
// compiled for AVX2.
#define GRID_DISTANCE_KERNEL_TYPE(Type, set, classifies)                       \
  struct Type {                                                                \
    static constexpr bool kClassifies = classifies;                            \
    static uint64_t bytes_equal(const char* p, char c) {                       \
      return set::bytes_equal(p, c);                                           \
    }                                                                          \
    static uint64_t white_space(const char* p) { return set::white_space(p); } \
    static DigitsPair digits_pair(const char* end_a, unsigned count_a,         \
                                  const char* end_b, unsigned count_b) {       \
      return {set::digits_before(end_a, count_a),                              \
              set::digits_before(end_b, count_b)};                             \
    }                                                                          \
    static Texts eight_digits(uint32_t a, uint32_t b) {                        \
      return set::eight_digits(a, b);                                          \
    }                                                                          \
  }
GRID_DISTANCE_KERNEL_TYPE(Portable, portable, false);
#if GRID_DISTANCE_HAVE_SSE2_KERNEL
GRID_DISTANCE_KERNEL_TYPE(Sse2, sse2, false);
#endif
#if GRID_DISTANCE_HAVE_NEON_KERNEL
GRID_DISTANCE_KERNEL_TYPE(Neon, neon, false);
#endif

}  // namespace fast_lane::kernels

#endif  // GRID_DISTANCE_LANE_KERNELS_H_
