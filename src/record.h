#ifndef GRID_DISTANCE_RECORD_H_
#define GRID_DISTANCE_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// What the program writes for each pair of points: the dialogue's report, or
// one record in a data format for scripts.
enum class Format { kDialogue, kTsv, kCsv, kJson };

// The name of each format on the command line, and the format of a name.
inline constexpr std::string_view kFormatNames[] = {"dialogue", "tsv", "csv",
                                                    "json"};
std::optional<Format> format_named(std::string_view name);

// The records a run writes: the format, and whether tsv and csv start with a
// header line naming the fields.
struct Records {
  Format format = Format::kDialogue;
  bool header = true;
};

// The text around the seven values written for a pair (x1 y1 x2 y2, the
// path, the distance): before each one, and after the last.
struct Frame {
  std::string_view before[7];
  std::string_view end;
};

// The dialogue's prompts, and its report as a frame.
inline constexpr std::string_view kFirstPromptText =
    "Enter the first point's coordinates: ";
inline constexpr std::string_view kSecondPromptText =
    "Enter the second point's coordinates: ";
inline constexpr Frame kReportFrame = {
    {"\nPoint 1 : (", " , ", ")\nPoint 2 : (", " , ", ")\nPath    : (", " , ",
     ")\nDistance: "},
    "\n\n\n"};

// The records' frames.
inline constexpr Frame kTsvFrame = {{"", "\t", "\t", "\t", "\t", "\t", "\t"},
                                    "\n"};
inline constexpr Frame kCsvFrame = {{"", ",", ",", ",", ",", ",", ","}, "\n"};
inline constexpr Frame kJsonFrame = {
    {"{\"x1\":", ",\"y1\":", ",\"x2\":", ",\"y2\":", ",\"path_x\":",
     ",\"path_y\":", ",\"distance\":"},
    "}\n"};

constexpr const Frame& frame_of(Format format) {
  return format == Format::kTsv    ? kTsvFrame
         : format == Format::kCsv  ? kCsvFrame
         : format == Format::kJson ? kJsonFrame
                                   : kReportFrame;
}

// The bytes of a frame's fixed text.
constexpr std::size_t fixed_size(const Frame& frame) {
  std::size_t size = frame.end.size();
  for (const std::string_view piece : frame.before) size += piece.size();
  return size;
}

// The header line of `records` (with its line feed), or nothing.
std::string_view record_header(Records records);

// The most room that write_pair() needs.
inline constexpr std::size_t kMaxPairText = 192;

// Writes what `format` writes for the pair (x1, y1), (x2, y2): the values
// x1 y1 x2 y2, the path and the distance in the format's frame (the
// dialogue's report, or a record), every value a plain whole number except
// that `general_path` writes the path in general notation (the dialogue's
// first report). `out` needs room for kMaxPairText bytes; returns the end.
char* write_pair(char* out, Format format, const int32_t (&point)[4],
                 bool general_path = false);

#endif  // GRID_DISTANCE_RECORD_H_
