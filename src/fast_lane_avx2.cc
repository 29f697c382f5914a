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
#pragma clang attribute push(__attribute__((target("avx2"))), \
                             apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "fast_lane_cycles.h"

namespace fast_lane {
namespace {

// The window's 64 bytes in two 32-byte halves; the tests as SSE2's.
static_assert(kernels::kWidth == 2 * 32);

GRID_DISTANCE_INLINE kernels::Classes avx2_classify(const char* p) {
  uint64_t spaces = 0, minus = 0, zeros = 0, known = 0;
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
    zeros |= mask(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('0')));
    known |= mask(_mm256_or_si256(_mm256_or_si256(space, digit), sign));
  }
  return {spaces, minus, zeros, ~known};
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

// The window is classified whole, so that the lane checks a cycle's text
// by masks; digits are read and written 16 bytes at a time, as SSE2 does.
struct Avx2 {
  static constexpr bool kClassifies = true;
  static kernels::Classes classify(const char* p) { return avx2_classify(p); }
  static uint64_t bytes_equal(const char* p, char c) {
    return avx2_bytes_equal(p, c);
  }
  static kernels::Digits digits_before(const char* end, unsigned count) {
    return kernels::sse2::digits_before(end, count);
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
