#ifndef GRID_DISTANCE_FAST_LANE_AVX2_KERNEL_H_
#define GRID_DISTANCE_FAST_LANE_AVX2_KERNEL_H_

// The AVX2 kernel of the fast lane (see lane_kernels.h), for the units that
// compile it for their own instruction set: fast_lane_avx2.cc for AVX2,
// fast_lane_avx512.cc for AVX-512, whose kernel takes its digits and
// decimals from here. Included only inside such a unit's region compiled
// for that set, after fast_lane_cycles.h; everything here has internal
// linkage, so each unit keeps its own copy compiled its own way.

#include <immintrin.h>

#include <cstdint>

#include "fast_lane_cycles.h"
#include "lane_kernels.h"

namespace fast_lane {
namespace {

// The window's 64 bytes in two 32-byte halves; the tests as SSE2's.
static_assert(kernels::kWidth == 2 * 32);

GRID_DISTANCE_INLINE kernels::Classes avx2_classify(const char* p) {
  // Each class is told by one shuffle of a table by the bytes' low nibbles,
  // compared with the bytes themselves: the table holds the byte of the
  // class with that low nibble, and 0 where there is none, which no byte
  // with that low nibble equals (a byte from 0x80 up is shuffled to 0).
  // White space: ' ' for 0, '\t' to '\r' for 9 to 13. Digits and the minus
  // sign: '0' to '9' for 0 to 9, '-' for 13.
  const __m256i space_of_nibble = _mm256_setr_epi8(
      ' ', 0, 0, 0, 0, 0, 0, 0, 0, '\t', '\n', '\v', '\f', '\r', 0, 0, ' ', 0,
      0, 0, 0, 0, 0, 0, 0, '\t', '\n', '\v', '\f', '\r', 0, 0);
  const __m256i number_of_nibble = _mm256_setr_epi8(
      '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 0, 0, 0, '-', 0, 0, '0',
      '1', '2', '3', '4', '5', '6', '7', '8', '9', 0, 0, 0, '-', 0, 0);
  uint64_t spaces = 0, minus = 0, known = 0;
  for (unsigned k = 0; k < 2; ++k) {
    const __m256i v =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
    const __m256i space =
        _mm256_cmpeq_epi8(_mm256_shuffle_epi8(space_of_nibble, v), v);
    const __m256i number =
        _mm256_cmpeq_epi8(_mm256_shuffle_epi8(number_of_nibble, v), v);
    const __m256i sign = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('-'));
    const auto mask = [k](__m256i flags) {
      return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(flags))}
             << (32 * k);
    };
    spaces |= mask(space);
    minus |= mask(sign);
    known |= mask(_mm256_or_si256(space, number));
  }
  return {spaces, minus, ~known};
}

GRID_DISTANCE_INLINE uint64_t avx2_bytes_equal(const char* p, char c) {
  uint64_t equal = 0;
  const __m256i wanted = _mm256_set1_epi8(c);
  for (unsigned k = 0; k < 2; ++k) {
    const __m256i v =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
    equal |= uint64_t{static_cast<uint32_t>(
                 _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, wanted)))}
             << (32 * k);
  }
  return equal;
}

// Two numbers' digits weighed at once, one in each 128-bit half: the
// digits kept (the last `count` of the kSpan bytes before each end) are
// weighed as SSE2's are, with one multiply-add fewer (pmaddubsw weighs each
// pair of bytes by 10 and 1 at once), and each half's two groups of eight
// joined in the vector. Whether they are digits is told by the window's
// classes, not here.
GRID_DISTANCE_INLINE kernels::DigitsPair avx2_digits_pair(const char* end_a,
                                                          unsigned count_a,
                                                          const char* end_b,
                                                          unsigned count_b) {
  const auto load = [](const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
  };
  const __m256i v = _mm256_inserti128_si256(
      _mm256_castsi128_si256(load(end_a - kernels::kSpan)),
      load(end_b - kernels::kSpan), 1);
  const __m256i keep = _mm256_inserti128_si256(
      _mm256_castsi128_si256(load(kernels::keep_last(count_a))),
      load(kernels::keep_last(count_b)), 1);
  const __m256i d =
      _mm256_and_si256(_mm256_sub_epi8(v, _mm256_set1_epi8('0')), keep);
  const __m256i pairs = _mm256_maddubs_epi16(d, _mm256_set1_epi16(0x010A));
  const __m256i quads =
      _mm256_madd_epi16(pairs, _mm256_set1_epi32((1 << 16) | 100));
  const __m256i eights = _mm256_madd_epi16(
      _mm256_packus_epi32(quads, quads), _mm256_set1_epi32((1 << 16) | 10000));
  // Each half's low 64 bits: the first eight digits' value, then the last
  // eight's.
  const __m256i values =
      _mm256_add_epi64(_mm256_mul_epu32(eights, _mm256_set1_epi64x(100000000)),
                       _mm256_srli_epi64(eights, 32));
  return {{0, static_cast<uint64_t>(
                  _mm_cvtsi128_si64(_mm256_castsi256_si128(values)))},
          {0, static_cast<uint64_t>(
                  _mm_cvtsi128_si64(_mm256_extracti128_si256(values, 1)))}};
}

// For a magnitude of length n (1 to 10) in a ten-digit text, the shuffle
// that drops its 10 - n leading zeros: moves byte i + 10 - n to byte i.
struct DropLeading {
  unsigned char shuffle[11][16];
};
constexpr DropLeading kDropLeading = [] {
  DropLeading drop{};
  for (unsigned n = 1; n <= 10; ++n) {
    for (unsigned i = 0; i < 16; ++i) {
      const unsigned from = i + 10 - n;
      drop.shuffle[n][i] = static_cast<unsigned char>(from < 16 ? from : 0x80);
    }
  }
  return drop;
}();

// Two path components' magnitudes as text, one in each 128-bit half, the
// first digit first and the leading zeros dropped, and their lengths.
struct Decimals {
  __m256i text;
  unsigned length[2];
};

// Two 32-bit values, each alone in the low 32 bits of a 128-bit half.
GRID_DISTANCE_INLINE __m256i halves(uint32_t a, uint32_t b) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_cvtsi32_si128(static_cast<int>(a))),
      _mm_cvtsi32_si128(static_cast<int>(b)), 1);
}

// The magnitudes (each below 2^32) given as their top two digits' value
// and their low eight digits' value. Each half's low eight digits are
// written as SSE2 writes two numbers' (see kernels::sse2::eight_digits),
// here one number in each half: divided by 10^4 in its low 64-bit lane,
// the two groups of four spread over eight 16-bit lanes, each divided by
// 1000, 100, 10 and 1 with two high multiplies, each digit the prefix less
// ten times the one before. The top two digits (from a table) go before
// them; each half's leading zeros (ten less the magnitude's length, which
// the scalar code has long before the digits are ready) are dropped by one
// shuffle.
GRID_DISTANCE_INLINE Decimals avx2_decimals(const Integer& a,
                                            const Integer& b) {
  const __m256i v = halves(a.low, b.low);
  const __m256i high = _mm256_srli_epi64(
      _mm256_mul_epu32(v, _mm256_set1_epi64x(0xD1B71759)), 45);
  const __m256i low =
      _mm256_sub_epi32(v, _mm256_mul_epu32(high, _mm256_set1_epi64x(10000)));
  // Each half's 16-bit lanes: [high, low, 0, ...] times 4, then
  // [high x4, low x4].
  const __m256i groups =
      _mm256_slli_epi16(_mm256_or_si256(high, _mm256_slli_epi64(low, 16)), 2);
  const __m256i pairs = _mm256_unpacklo_epi16(groups, groups);
  const __m256i spread = _mm256_unpacklo_epi32(pairs, pairs);
  const __m256i prefixes = _mm256_mulhi_epu16(
      _mm256_mulhi_epu16(
          spread, _mm256_setr_epi16(8389, 5243, 13108, -32768, 8389, 5243,
                                    13108, -32768, 8389, 5243, 13108, -32768,
                                    8389, 5243, 13108, -32768)),
      _mm256_setr_epi16(1 << 7, 1 << 11, 1 << 13, -32768, 1 << 7, 1 << 11,
                        1 << 13, -32768, 1 << 7, 1 << 11, 1 << 13, -32768,
                        1 << 7, 1 << 11, 1 << 13, -32768));
  const __m256i digits = _mm256_sub_epi16(
      prefixes, _mm256_slli_epi64(
                    _mm256_mullo_epi16(prefixes, _mm256_set1_epi16(10)), 16));
  const __m256i eight = _mm256_add_epi8(_mm256_packus_epi16(digits, digits),
                                        _mm256_set1_epi8('0'));
  const __m256i ten =
      _mm256_or_si256(_mm256_slli_si256(eight, 2),
                      halves(static_cast<uint32_t>(kTopDigits[a.top]),
                             static_cast<uint32_t>(kTopDigits[b.top])));
  const auto length_a = static_cast<unsigned>(a.length);
  const auto length_b = static_cast<unsigned>(b.length);
  const auto shuffle = [](unsigned n) {
    return _mm_loadu_si128(
        reinterpret_cast<const __m128i*>(kDropLeading.shuffle[n]));
  };
  const __m256i drop = _mm256_inserti128_si256(
      _mm256_castsi128_si256(shuffle(length_a)), shuffle(length_b), 1);
  return {_mm256_shuffle_epi8(ten, drop), {length_a, length_b}};
}

// Magnitude k (0 or 1) of `d` written at `out`, as one 16-byte store
// (kLoad bytes); returns the end of its text. The half is chosen by a blend
// rather than a branch, for a k known only when the program runs (the
// distance); for a constant k the compiler keeps just the half.
static_assert(sizeof(__m128i) == kLoad);
GRID_DISTANCE_INLINE char* avx2_put_decimal(char* out, const Decimals& d,
                                            unsigned k) {
  const __m128i second = _mm_set1_epi8(static_cast<char>(-static_cast<int>(k)));
  _mm_storeu_si128(
      reinterpret_cast<__m128i*>(out),
      _mm_blendv_epi8(_mm256_castsi256_si128(d.text),
                      _mm256_extracti128_si256(d.text, 1), second));
  return out + d.length[k];
}

// The window is classified whole, so that the lane checks a cycle's text
// by masks; digits are weighed two numbers at a time, and written as SSE2
// writes them.
struct Avx2 {
  static constexpr bool kClassifies = true;
  static kernels::Classes classify(const char* p) { return avx2_classify(p); }
  static uint64_t bytes_equal(const char* p, char c) {
    return avx2_bytes_equal(p, c);
  }
  static kernels::DigitsPair digits_pair(const char* end_a, unsigned count_a,
                                         const char* end_b, unsigned count_b) {
    return avx2_digits_pair(end_a, count_a, end_b, count_b);
  }
  static Decimals decimals(const Integer& a, const Integer& b) {
    return avx2_decimals(a, b);
  }
  static char* put_decimal(char* out, const Decimals& d, unsigned k) {
    return avx2_put_decimal(out, d, k);
  }
};

}  // namespace
}  // namespace fast_lane

#endif  // GRID_DISTANCE_FAST_LANE_AVX2_KERNEL_H_
