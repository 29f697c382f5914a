#include "record.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "grid.h"
#include "number_text.h"

namespace {

char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

std::optional<Format> format_named(std::string_view name) {
  const auto* found =
      std::find(std::begin(kFormatNames), std::end(kFormatNames), name);
  if (found == std::end(kFormatNames)) return std::nullopt;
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

char* write_record(char* out, Format format, const int32_t (&point)[4]) {
  // The same arithmetic as the report; its whole values fit in 64 bits.
  const Path path = path_between(point[0], point[1], point[2], point[3]);
  const int64_t values[7] = {point[0],
                             point[1],
                             point[2],
                             point[3],
                             static_cast<int64_t>(path.dx),
                             static_cast<int64_t>(path.dy),
                             static_cast<int64_t>(path_distance(path))};
  const Frame& frame = frame_of(format);
  for (int i = 0; i < 7; ++i) {
    out = put(out, frame.before[i]);
    out = write_integer(out, values[i]);
  }
  return put(out, frame.end);
}
