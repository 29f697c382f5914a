// The fast lane over the SSE2 kernel: part of every x86-64, so this unit
// needs no flags of its own.
#include "lane_kernels.h"

#if GRID_DISTANCE_HAVE_SSE2_KERNEL
#include "fast_lane_cycles.h"

namespace fast_lane::lanes {

Stop sse2(const char* in, const char* in_end, char* out, char* out_end,
          Format format, Layout layout) {
  return run_with<kernels::Sse2>(in, in_end, out, out_end, format, layout);
}

}  // namespace fast_lane::lanes
#endif
