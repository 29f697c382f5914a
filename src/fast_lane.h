#ifndef GRID_DISTANCE_FAST_LANE_H_
#define GRID_DISTANCE_FAST_LANE_H_

#include <cstddef>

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

// How a cycle's numbers stand in the input: as words anywhere (the
// dialogue's reading), as one line of four words (records of lines), or as
// one line of four fields, each after the first following one separator
// byte, the line ending right after the fourth (tsv: '\t', csv: ',' or ';').
struct Layout {
  enum Kind { kWords, kLines, kFields };
  Kind kind = kWords;
  char separator = 0;  // for kFields
};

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
Stop run(const char* in, const char* in_end, char* out, char* out_end,
         Format format, Layout layout = {});

}  // namespace fast_lane

#endif  // GRID_DISTANCE_FAST_LANE_H_
