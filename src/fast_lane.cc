#include "fast_lane.h"

#include <cstdlib>

#include "lane_kernels.h"

namespace fast_lane {

namespace {

// A lane: its kernel's name, whether this processor and its system run it,
// and the lane itself.
struct Lane {
  std::string_view name;
  bool (*runs)();
  Stop (*run)(const char*, const char*, char*, char*, Format, Layout);
};

bool always() { return true; }

#if GRID_DISTANCE_HAVE_AVX2_LANE
// AVX2 needs the processor's instructions and the system's saving of the
// 256-bit registers: GCC's and clang's check asks both (cpuid and xgetbv).
// The lane also uses the bit-manipulation sets BMI1 and BMI2, which every
// processor with AVX2 has had, but which are asked for all the same.
bool avx2_runs() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2");
}
#endif

#if GRID_DISTANCE_HAVE_AVX512_LANE
// AVX-512's foundation and its byte and word instructions (BW), and the
// system's saving of the 512-bit registers and the mask registers: GCC's
// and clang's check asks both (cpuid, and xgetbv's ZMM and opmask state),
// and the bit-manipulation sets as for AVX2.
bool avx512_runs() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") &&
         __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2");
}
#endif

// Every lane of this build, the best first; the portable one runs anywhere.
constexpr Lane kLanes[] = {
#if GRID_DISTANCE_HAVE_AVX512_LANE
    {"avx512", avx512_runs, lanes::avx512},
#endif
#if GRID_DISTANCE_HAVE_AVX2_LANE
    {"avx2", avx2_runs, lanes::avx2},
#endif
#if GRID_DISTANCE_HAVE_SSE2_KERNEL
    {"sse2", always, lanes::sse2},
#endif
#if GRID_DISTANCE_HAVE_NEON_KERNEL
    {"neon", always, lanes::neon},
#endif
    {"portable", always, lanes::portable},
};

const Lane* find(std::string_view name) {
  for (const Lane& lane : kLanes) {
    if (lane.name == name) return &lane;
  }
  return nullptr;
}

// The best lane this processor runs, unless the build asks for the portable
// one.
const Lane* best() {
#if defined(GRID_DISTANCE_PORTABLE_KERNEL)
  return find("portable");
#else
  for (const Lane& lane : kLanes) {
    if (lane.runs()) return &lane;
  }
  return find("portable");
#endif
}

// The kernel GRID_DISTANCE_KERNEL names, when this processor runs it (the
// program refuses to start otherwise: see kernel_refused), else the best.
const Lane* initial() {
  const char* wanted = std::getenv(kKernelVariable);
  if (wanted != nullptr && *wanted != '\0') {
    const Lane* lane = find(wanted);
    if (lane != nullptr && lane->runs()) return lane;
  }
  return best();
}

// The lane run() uses, chosen once.
const Lane* chosen() {
  static const Lane* const lane = initial();
  return lane;
}

}  // namespace

std::vector<std::string_view> kernels_built() {
  std::vector<std::string_view> names;
  for (const Lane& lane : kLanes) names.push_back(lane.name);
  return names;
}

std::vector<std::string_view> kernels_here() {
  std::vector<std::string_view> names;
  for (const Lane& lane : kLanes) {
    if (lane.runs()) names.push_back(lane.name);
  }
  return names;
}

std::string_view kernel_name() { return chosen()->name; }

const char* kernel_refused() {
  const char* wanted = std::getenv(kKernelVariable);
  if (wanted == nullptr || *wanted == '\0') return nullptr;
  const Lane* lane = find(wanted);
  return lane != nullptr && lane->runs() ? nullptr : wanted;
}

std::optional<Layout> objects_layout(const std::string (&names)[4],
                                     bool spaced) {
  Layout layout;
  layout.kind = Layout::kObjects;
  layout.after_colon = spaced ? 2 : 1;
  for (int k = 0; k < 4; ++k) {
    // The key's text: a comma after the number before it (the brace for
    // the first), the name in quotes, the colon (each of comma and colon
    // with a blank after it when spaced).
    std::string key = k == 0 ? "{" : spaced ? ", " : ",";
    key += '"';
    key += names[k];
    key += spaced ? "\": " : "\":";
    if (key.size() > Layout::kMostKey) return std::nullopt;
    for (const char c : names[k]) {
      const bool plain =
          (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
      if (!plain) return std::nullopt;
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
      layout.keys[k] |= uint64_t{static_cast<unsigned char>(key[i])} << (8 * i);
    }
    layout.key_length[k] = static_cast<unsigned>(key.size());
  }
  return layout;
}

Stop run(const char* in, const char* in_end, char* out, char* out_end,
         Format format, Layout layout) {
  return chosen()->run(in, in_end, out, out_end, format, layout);
}

}  // namespace fast_lane
