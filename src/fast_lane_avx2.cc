// The fast lane over the AVX2 kernel: the lane's cycles compiled for AVX2,
// run only where the processor and the system support it (fast_lane.cc
// asks). Everything this unit compiles for AVX2 stays in it: the headers
// shared with other units are included before the region compiled for AVX2,
// so their inline functions are compiled as in every other unit, and the
// lane's own code has internal linkage (fast_lane_cycles.h).
#include "fast_lane.h"

#if GRID_DISTANCE_HAVE_AVX2_LANE

#include <immintrin.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "lane_kernels.h"
#include "output.h"
#include "record.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,bmi2"))), \
                             apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2")
#endif

#include "fast_lane_cycles.h"

namespace fast_lane {
namespace {

// The window's 64 bytes in two 32-byte halves; the tests as SSE2's.
static_assert(kernels::kWidth == 2 * 32);

GRID_DISTANCE_INLINE kernels::Classes avx2_classify(const char* p) {
  uint64_t spaces = 0, minus = 0, known = 0;
  for (unsigned k = 0; k < 2; ++k) {
    const __m256i v =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
    const __m256i from_tab = _mm256_sub_epi8(v, _mm256_set1_epi8('\t'));
    const __m256i space = _mm256_or_si256(
        _mm256_cmpeq_epi8(v, _mm256_set1_epi8(' ')),
        _mm256_cmpeq_epi8(_mm256_min_epu8(from_tab, _mm256_set1_epi8(4)),
                          from_tab));
    const __m256i from0 = _mm256_sub_epi8(v, _mm256_set1_epi8('0'));
    const __m256i digit =
        _mm256_cmpeq_epi8(_mm256_min_epu8(from0, _mm256_set1_epi8(9)), from0);
    const __m256i sign = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('-'));
    const auto mask = [k](__m256i flags) {
      return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(flags))}
             << (32 * k);
    };
    spaces |= mask(space);
    minus |= mask(sign);
    known |= mask(_mm256_or_si256(_mm256_or_si256(space, digit), sign));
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
  static kernels::Texts eight_digits(uint32_t a, uint32_t b) {
    return kernels::sse2::eight_digits(a, b);
  }
};

}  // namespace

namespace lanes {

Stop avx2(const char* in, const char* in_end, char* out, char* out_end,
          Format format, Layout layout) {
  return run_with<Avx2>(in, in_end, out, out_end, format, layout);
}

kernels::Classes avx2_classify(const char* p) {
  return fast_lane::avx2_classify(p);
}
kernels::DigitsPair avx2_digits_pair(const char* end_a, unsigned count_a,
                                     const char* end_b, unsigned count_b) {
  return fast_lane::avx2_digits_pair(end_a, count_a, end_b, count_b);
}
uint64_t avx2_bytes_equal(const char* p, char c) {
  return fast_lane::avx2_bytes_equal(p, c);
}

}  // namespace lanes
}  // namespace fast_lane

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif  // GRID_DISTANCE_HAVE_AVX2_LANE
