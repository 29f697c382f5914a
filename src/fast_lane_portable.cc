// The fast lane over the portable kernel, which runs on every target.
#include "fast_lane_cycles.h"

namespace fast_lane::lanes {

Stop portable(const char* in, const char* in_end, char* out, char* out_end,
              Format format, Layout layout) {
  return run_with<kernels::Portable>(in, in_end, out, out_end, format, layout);
}

}  // namespace fast_lane::lanes
