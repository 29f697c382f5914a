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

#include "fast_lane_avx2_kernel.h"
#include "fast_lane_cycles.h"

namespace fast_lane {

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
std::array<std::string, 4> avx2_decimals(uint32_t a, uint32_t b) {
  const Decimals d = fast_lane::avx2_decimals(integer_of(a), integer_of(b));
  char text[4][kLoad];
  std::array<std::string, 4> texts = {
      std::string(text[0], avx2_put_decimal(text[0], d, 0)),
      std::string(text[1], avx2_put_decimal(text[1], d, 1))};
  for (unsigned k = 0; k < 2; ++k) {
    texts[2 + k] =
        std::string(text[2 + k], avx2_put_decimal(text[2 + k], d, k));
  }
  return texts;
}

}  // namespace lanes
}  // namespace fast_lane

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif  // GRID_DISTANCE_HAVE_AVX2_LANE
