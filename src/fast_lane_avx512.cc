// The fast lane over the AVX-512 kernel: the lane's cycles compiled for
// AVX-512 (F and BW), run only where the processor and the system support
// it (fast_lane.cc asks). The window of 64 bytes is one register: each class
// of its bytes is one compare straight into a 64-bit mask, where AVX2 needs
// two compares, two moves of the masks and their joining. Digits and
// decimals are weighed and written as the AVX2 kernel does
// (fast_lane_avx2_kernel.h, compiled here for AVX-512). As in the AVX2
// unit, the headers shared with other units are included before the region
// compiled for AVX-512, and the lane's own code has internal linkage.
#include "fast_lane.h"

#if GRID_DISTANCE_HAVE_AVX512_LANE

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
#pragma clang attribute push(                                  \
    __attribute__((target("avx512f,avx512bw,avx2,bmi,bmi2"))), \
    apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx2,bmi,bmi2")
#endif

#include "fast_lane_avx2_kernel.h"
#include "fast_lane_cycles.h"

namespace fast_lane {
namespace {

// The window is one 512-bit register.
static_assert(kernels::kWidth == 64);

GRID_DISTANCE_INLINE __m512i window(const char* p) {
  return _mm512_loadu_si512(p);
}

// A table of the byte for each low nibble, in each of the four 128-bit
// lanes that a shuffle reads apart.
struct NibbleTable {
  char bytes[64];
};
constexpr NibbleTable each_lane(const char (&lane)[16]) {
  NibbleTable table{};
  for (int i = 0; i < 64; ++i) table.bytes[i] = lane[i % 16];
  return table;
}
constexpr NibbleTable kSpaceOfNibble = each_lane(
    {' ', 0, 0, 0, 0, 0, 0, 0, 0, '\t', '\n', '\v', '\f', '\r', 0, 0});
constexpr NibbleTable kNumberOfNibble = each_lane(
    {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 0, 0, 0, '-', 0, 0});

// The classes as the AVX2 kernel tells them (a shuffle of a table by the
// low nibbles, compared with the bytes).
GRID_DISTANCE_INLINE kernels::Classes avx512_classify(const char* p) {
  const __m512i space_of_nibble = window(kSpaceOfNibble.bytes);
  const __m512i number_of_nibble = window(kNumberOfNibble.bytes);
  const __m512i v = window(p);
  const uint64_t spaces =
      _mm512_cmpeq_epi8_mask(_mm512_shuffle_epi8(space_of_nibble, v), v);
  const uint64_t numbers =
      _mm512_cmpeq_epi8_mask(_mm512_shuffle_epi8(number_of_nibble, v), v);
  const uint64_t minus = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('-'));
  return {spaces, minus, ~(spaces | numbers)};
}

GRID_DISTANCE_INLINE uint64_t avx512_bytes_equal(const char* p, char c) {
  return _mm512_cmpeq_epi8_mask(window(p), _mm512_set1_epi8(c));
}

// AVX2's kernel (its digits and decimals, compiled here for AVX-512) with
// the window classified by 512-bit compares: the lane's cycles find each
// function by name in the kernel type, these two here first.
struct Avx512 : Avx2 {
  static kernels::Classes classify(const char* p) { return avx512_classify(p); }
  static uint64_t bytes_equal(const char* p, char c) {
    return avx512_bytes_equal(p, c);
  }
};

}  // namespace

namespace lanes {

// Records of fields (tsv, csv) take the AVX2 lane: compiled for AVX-512,
// their cycles ran 4 to 7% slower on the processor measured (an AMD EPYC
// of 2026, CPU medians of 11 paired runs of 1,000,000 records), where the
// words ran 15% faster and lines as fast; the AVX2 lane writes the same
// bytes. Records whose pair leads more fields ran 2% slower (11 runs).
Stop avx512(const char* in, const char* in_end, char* out, char* out_end,
            Format format, Layout layout) {
  if (layout.kind == Layout::kFields || layout.kind == Layout::kLeadingFields) {
    return avx2(in, in_end, out, out_end, format, layout);
  }
  return run_with<Avx512>(in, in_end, out, out_end, format, layout);
}

kernels::Classes avx512_classify(const char* p) {
  return fast_lane::avx512_classify(p);
}
uint64_t avx512_bytes_equal(const char* p, char c) {
  return fast_lane::avx512_bytes_equal(p, c);
}

}  // namespace lanes
}  // namespace fast_lane

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif  // GRID_DISTANCE_HAVE_AVX512_LANE
