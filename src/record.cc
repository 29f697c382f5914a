/*
 * Turns a pair of points into output bytes by alternating a frame's fixed text with the numbers,
 * each step passing on the end of what it wrote. Room is proved at compile time, so nothing is
 * measured while writing.
 */
#include "record.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "grid.h"
#include "number_text.h"

namespace {

// The longest value is a path component in general notation
// ("-4.29497e+009"), and each is written with room for kMaxNumberText bytes.
constexpr std::size_t kLongestValue = 13;
// Only the last number needs its full writing room past the end: the room of the six before it is
// overwritten by what follows, so they count at their longest text.
constexpr bool fits(const Frame& frame) {
  return fixed_size(frame) + 6 * kLongestValue + kMaxNumberText <= kMaxPairText;
}
static_assert(fits(kReportFrame) && fits(kTsvFrame) && fits(kCsvFrame) &&
              fits(kJsonFrame));

// Adds no terminating null; the caller must have the room.
char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

std::optional<Format> format_named(std::string_view name) {
  const auto* found =
      std::find(std::begin(kFormatNames), std::end(kFormatNames), name);
  if (found == std::end(kFormatNames)) return std::nullopt;
  // The position is the enum's value ("csv" at 2 is kCsv), so kFormatNames must keep the order of
  // Format.
  return static_cast<Format>(found - std::begin(kFormatNames));
}

std::string_view record_header(Records records) {
  if (!records.header) return {};
  switch (records.format) {
    case Format::kTsv:
      return "x1\ty1\tx2\ty2\tpath_x\tpath_y\tdistance\n";
    case Format::kCsv:
      return "x1,y1,x2,y2,path_x,path_y,distance\n";
    default:
      return {};
  }
}

char* write_pair(char* out, Format format, const int32_t (&point)[4],
                 bool general_path) {
  const Path path = path_between(point[0], point[1], point[2], point[3]);
  // Applies to the path alone: the distance stays whole even in the general report.
  const auto write_path = general_path ? write_general : write_whole;
  const Frame& frame = frame_of(format);
  for (int i = 0; i < 4; ++i) {
    out = put(out, frame.before[i]);
    out = write_integer(out, point[i]);
  }
  out = put(out, frame.before[4]);
  out = write_path(out, path.dx);
  out = put(out, frame.before[5]);
  out = write_path(out, path.dy);
  out = put(out, frame.before[6]);
  out = write_whole(out, path_distance(path));
  return put(out, frame.end);
}
