#ifndef GRID_DISTANCE_FAST_LANE_H_
#define GRID_DISTANCE_FAST_LANE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lane_kernels.h"
#include "record.h"

// The fast lane: whole cycles of plain input turned into their output in one
// pass, straight from the input block into the output buffer. Every trick
// that reads or writes past the logical end of a number lives here, bounded
// by the constants below; the general path (the dialogue over
// read_coordinate) stays the reference for every byte.
namespace fast_lane {

// A cycle is taken only when all of it, up to the white-space byte that ends
// its fourth number, lies within kWindow bytes of where it starts, and the
// block holds kReach bytes more beyond the window: the loads that read a
// number may read that far past it.
inline constexpr std::size_t kWindow = 64;
inline constexpr std::size_t kReach = 24;
// The most one cycle writes (the dialogue's report with the longest values),
// and how far beyond its end the fixed-size copies may write.
inline constexpr std::size_t kMaxCycleOutput = 216;
inline constexpr std::size_t kSlack = 16;
// The room the output must offer for one more cycle.
inline constexpr std::size_t kRoom = kMaxCycleOutput + kSlack;

// A layout whose pair leads its line (kLeadingFields) reads the rest of
// the line, up to its line feed, from one more window after the fourth
// field: a cycle then reads at most kAhead bytes from where it starts.
inline constexpr std::size_t kAhead = 2 * kWindow;
static_assert(kAhead >= kWindow + kReach);

// How a cycle's numbers stand in the input: as words anywhere (the
// dialogue's reading), as one line of four words (records of lines), as
// one line of four fields, each after the first following one separator
// byte, the line ending right after the fourth (tsv: '\t', csv: ',' or ';'),
// or as the first four fields of such a line, the line going on with
// `extra` more fields (or, with `at_least`, that many or more) of any text
// without a quote, ending at the first line feed within kWindow bytes of
// the separator after the fourth (the program's own seven columns read
// back), or as a line that is a JSON object of just the four members, in
// order, without blanks: `{"x1":3,"y1":4,"x2":6,"y2":2}`, or with one after
// each colon and comma as Python's json module writes them: `{"x1": 3,
// "y1": 4, ...}` (kObjects, its keys' text given).
struct Layout {
  enum Kind { kWords, kLines, kFields, kLeadingFields, kObjects };
  Kind kind = kWords;
  char separator = 0;  // for kFields and kLeadingFields
  unsigned extra = 0;  // for kLeadingFields, at least 1
  bool at_least = false;
  // For kObjects: the text before each number (`{"x1":`, `,"y1":`, ...), at
  // most kMostKey bytes each, as words whose lowest byte is the first
  // (bytes past the text 0), and their lengths; and the bytes from a colon
  // to the number after it (1, or 2 with a blank).
  static constexpr std::size_t kMostKey = 8;
  uint64_t keys[4] = {};
  unsigned key_length[4] = {};
  unsigned after_colon = 1;
};

// The layout of JSON objects whose members are named `names`, in order,
// without blanks or (`spaced`) with one after each colon and comma;
// nothing when a name is too long for a key of kObjects, or is not ASCII
// letters, digits and '_'.
std::optional<Layout> objects_layout(const std::string (&names)[4],
                                     bool spaced = false);

// Where a run of the lane stopped in the input and in the output.
struct Stop {
  const char* in;
  char* out;
};

// Writes the output of every whole cycle at the start of [in, in_end) into
// [out, out_end), cycle after cycle, while the next one is plain: four
// numbers, each an optional '-' and 1 to 10 digits without a leading zero
// (0 alone is plain, -0 is not), in range, each separated by white space from
// what precedes it and ended by a white-space byte, and while both buffers
// have room as above. Stops before the first cycle that is not, having
// consumed only whole cycles: right after the fourth number of the last one.
// `format` says what a cycle writes; for the dialogue, the path in plain
// whole numbers (every report but the first). With a `layout` of records,
// a cycle is also one line as the layout says, begun after only white space
// (kLines) or line feeds (kFields) since where the run starts, which must be
// the start of a line or the end of a cycle taken before.
// Runs the lane of the kernel chosen (see kKernelVariable), else the best.
Stop run(const char* in, const char* in_end, char* out, char* out_end,
         Format format, Layout layout = {});

// The lane's kernels (lane_kernels.h) that this build holds, the best
// first, as the one table of lanes in fast_lane.cc lists them (avx512, avx2
// and sse2 on x86-64, neon on AArch64, portable everywhere); the test suites
// check that they test each.
std::vector<std::string_view> kernels_built();
// Those of kernels_built() that this processor and its system run. The best
// is used unless another is chosen; a build with
// GRID_DISTANCE_PORTABLE_KERNEL starts with portable.
std::vector<std::string_view> kernels_here();
// The kernel run() uses.
std::string_view kernel_name();

// The variable that chooses the kernel from outside, for tests and
// benchmarks: GRID_DISTANCE_KERNEL names one of kernels_here().
inline constexpr const char* kKernelVariable = "GRID_DISTANCE_KERNEL";
// What the variable names when it is not one of kernels_here(), so that the
// program can refuse to start; null when it is unset, empty or runs here.
const char* kernel_refused();

// Each kernel's lane, as run() (for the choice and the tests). The AVX2 lane
// is built with GCC and clang on x86-64, but not for Windows, whose 16-byte
// stack alignment GCC does not keep for 32-byte spills.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#define GRID_DISTANCE_HAVE_AVX2_LANE 1
// The AVX-512 lane likewise, where AVX2's is (it shares AVX2's digits).
#define GRID_DISTANCE_HAVE_AVX512_LANE 1
#endif
namespace lanes {
Stop portable(const char* in, const char* in_end, char* out, char* out_end,
              Format format, Layout layout);
Stop sse2(const char* in, const char* in_end, char* out, char* out_end,
          Format format, Layout layout);
Stop neon(const char* in, const char* in_end, char* out, char* out_end,
          Format format, Layout layout);
#if GRID_DISTANCE_HAVE_AVX512_LANE
Stop avx512(const char* in, const char* in_end, char* out, char* out_end,
            Format format, Layout layout);
// The AVX-512 kernel's classes and masks of a window, for their tests.
kernels::Classes avx512_classify(const char* p);
uint64_t avx512_bytes_equal(const char* p, char c);
#endif
#if GRID_DISTANCE_HAVE_AVX2_LANE
Stop avx2(const char* in, const char* in_end, char* out, char* out_end,
          Format format, Layout layout);
// The AVX2 kernel's classes and masks of a window, and its digits, for their
// tests.
kernels::Classes avx2_classify(const char* p);
kernels::DigitsPair avx2_digits_pair(const char* end_a, unsigned count_a,
                                     const char* end_b, unsigned count_b);
uint64_t avx2_bytes_equal(const char* p, char c);
// The AVX2 kernel's text of two path components' magnitudes (below 2^32),
// each written as the lane writes a component, then as it writes the
// distance.
std::array<std::string, 4> avx2_decimals(uint32_t a, uint32_t b);
#endif
}  // namespace lanes

}  // namespace fast_lane

#endif  // GRID_DISTANCE_FAST_LANE_H_
