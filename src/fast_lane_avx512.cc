// The fast lane over the AVX-512 kernel: the lane's cycles compiled for
// AVX-512 (F and BW), run only where the processor and the system support
// it (fast_lane.cc asks). The window of 64 bytes is one register: each class
// of its bytes is one compare straight into a 64-bit mask, where AVX2 needs
// two compares, two moves of the masks and their joining. A cycle's four
// numbers are weighed in one register, and whether they are plain is told
// by masks and one compare of the four values (take_four), where the
// other kernels weigh two at a time and check each value in scalar code;
// the path's magnitudes are written as the AVX2 kernel writes them
// (fast_lane_avx2_kernel.h, compiled here for AVX-512). As in the AVX2
// unit, the headers shared with other units are included before the region
// compiled for AVX-512, and the lane's own code has internal linkage.
#include "fast_lane.h"

#if GRID_DISTANCE_HAVE_AVX512_LANE

// GCC before 13 warns of the undefined register that some of its AVX-512
// intrinsics pass on where no lane of it is used (its bug 105593): the
// warnings are silenced for the header's own lines.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#else
#include <immintrin.h>
#endif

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

// The 16 bytes at each of a, b, c and d, in the 128-bit lanes of one
// register, in that order.
GRID_DISTANCE_INLINE __m512i four_lanes(const void* a, const void* b,
                                        const void* c, const void* d) {
  const auto load = [](const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
  };
  __m512i v = _mm512_castsi128_si512(load(a));
  v = _mm512_inserti32x4(v, load(b), 1);
  v = _mm512_inserti32x4(v, load(c), 2);
  return _mm512_inserti32x4(v, load(d), 3);
}

// Takes the four numbers of the words at the start of `words` in `window`
// as one of the lane's cycles, into `t`: their places, and the path's
// components; false when they are not all plain. `minus` and `split` are
// the window's minus signs and the bytes between words; every byte below
// `fourth` (the end of the fourth word) is known to be a digit or a
// leading minus sign. Where the other kernels weigh each number against
// the least magnitude its count of digits allows, here the text's masks
// tell a leading zero (or "-0") and a sign alone, and the four numbers are
// weighed and checked for range in one register, a 128-bit lane each.
GRID_DISTANCE_INLINE bool avx512_take_four(const char* window, Words words,
                                           uint64_t minus, uint64_t split,
                                           uint64_t fourth, Taken& t) {
  const uint64_t starts = words.starts & (fourth - 1);
  const uint64_t in_words = ~split;
  const uint64_t zeros = avx512_bytes_equal(window, '0');
  // A zero that starts a number and is followed by more of it, or follows
  // a minus sign; a minus sign alone.
  const uint64_t bad = (zeros & ((starts & (in_words >> 1)) | (minus << 1))) |
                       (minus & (split >> 1));
  const Places places = first_four(words);
  unsigned longest = 0;
  for (int k = 0; k < 4; ++k) {
    t.start[k] = places.start[k];
    t.length[k] = places.end[k] - places.start[k];
    longest |= t.length[k];
  }
  // The kSpan bytes that end at each number's end, and which of them are
  // its own: numbers of fewer than kSpan bytes are weighed exactly (more
  // than ten digits are out of range); others are never plain.
  static_assert(kernels::kSpan == 16 && kernels::kSpan > kLongestNumber);
  const unsigned* const end = places.end;
  const unsigned* const length = t.length;
  const __m512i text = four_lanes(
      window + end[0] - kernels::kSpan, window + end[1] - kernels::kSpan,
      window + end[2] - kernels::kSpan, window + end[3] - kernels::kSpan);
  const __m512i keep =
      four_lanes(kernels::keep_last(length[0]), kernels::keep_last(length[1]),
                 kernels::keep_last(length[2]), kernels::keep_last(length[3]));
  // Digits weigh 0 to 9; a minus sign, below '0', weighs 0.
  const __m512i d =
      _mm512_and_si512(_mm512_subs_epu8(text, _mm512_set1_epi8('0')), keep);
  // Each lane as AVX2's digits_pair weighs its half: its value is the
  // lane's low 64 bits.
  const __m512i pairs = _mm512_maddubs_epi16(d, _mm512_set1_epi16(0x010A));
  const __m512i quads =
      _mm512_madd_epi16(pairs, _mm512_set1_epi32((1 << 16) | 100));
  const __m512i eights = _mm512_madd_epi16(
      _mm512_packus_epi32(quads, quads), _mm512_set1_epi32((1 << 16) | 10000));
  const __m512i magnitudes =
      _mm512_add_epi64(_mm512_mul_epu32(eights, _mm512_set1_epi64(100000000)),
                       _mm512_srli_epi64(eights, 32));
  // The signs: number k's minus sign is bit k of those at the starts, and
  // its value is in 64-bit element 2k.
  constexpr uint64_t kValues = 0x55;
  const auto negative =
      static_cast<__mmask8>(_pdep_u64(_pext_u64(minus, starts), kValues));
  const __m512i values = _mm512_mask_sub_epi64(
      magnitudes, negative, _mm512_setzero_si512(), magnitudes);
  const __mmask8 out_of_range = _mm512_mask_cmpgt_epu64_mask(
      kValues, _mm512_add_epi64(values, _mm512_set1_epi64(int64_t{1} << 31)),
      _mm512_set1_epi64(UINT32_MAX));
  if (((bad & (fourth - 1)) | (longest / kernels::kSpan) | out_of_range) != 0) {
    return false;
  }
  // dx = x2 - x1 and dy = y1 - y2: the values in the order 2, 1, 0, 3,
  // the last two taken from the first two.
  const __m256i order = _mm512_castsi512_si256(_mm512_permutexvar_epi64(
      _mm512_setr_epi64(4, 2, 0, 6, 0, 0, 0, 0), values));
  const __m128i path = _mm_sub_epi64(_mm256_castsi256_si128(order),
                                     _mm256_extracti128_si256(order, 1));
  t.dx = _mm_cvtsi128_si64(path);
  t.dy = _mm_extract_epi64(path, 1);
  return true;
}

// AVX2's kernel (its digits and decimals, compiled here for AVX-512) with
// the window classified by 512-bit compares: the lane's cycles find each
// function by name in the kernel type, these two here first.
struct Avx512 : Avx2 {
  static kernels::Classes classify(const char* p) { return avx512_classify(p); }
  static uint64_t bytes_equal(const char* p, char c) {
    return avx512_bytes_equal(p, c);
  }
  GRID_DISTANCE_INLINE static bool take_four(const char* window, Words words,
                                             uint64_t minus, uint64_t split,
                                             uint64_t fourth, Taken& t) {
    return avx512_take_four(window, words, minus, split, fourth, t);
  }
};

}  // namespace

namespace lanes {

// Every layout takes this lane: on the processor measured (an AMD EPYC of
// 2026, CPU medians of 9 to 13 paired runs of 1,000,000 records) it ran
// words 23% faster than AVX2's lane, records of fields 6 to 10% and JSON
// Lines of the pair 5 to 10%, lines as fast.
Stop avx512(const char* in, const char* in_end, char* out, char* out_end,
            Format format, Layout layout) {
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
