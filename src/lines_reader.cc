/*
 * Turns each line that is not blank into one record, good or rejected. read() splits it into
 * words, which columns_ makes a pair of. The lane methods answer only once read() has returned a
 * record from the input's current source, which first_ and lines_ track between calls.
 */
#include "lines_reader.h"

RecordRead LinesReader::read(Input& in) {
  for (;;) {
    if (!lines_.take(in)) return {};
    if (lines_.new_source()) first_ = true;
    if (lines_.too_long()) {
      // A line over the bound counts as a record too, so the lane methods may answer after it.
      first_ = false;
      return lines_.too_long_record(in);
    }
    // The words between blanks.
    fields_.clear();
    const std::string_view line = lines_.line();
    const char* p = line.data();
    const char* const end = p + line.size();
    for (;;) {
      while (p != end && is_field_blank(*p)) ++p;
      if (p == end) break;
      const char* const word = p;
      while (p != end && !is_field_blank(*p)) ++p;
      // Views into the line, not copies: " 3\t4 " gives "3" and "4".
      fields_.emplace_back(word, static_cast<std::size_t>(p - word));
    }
    if (fields_.empty()) continue;  // a line of blanks
    first_ = false;
    RecordRead read = columns_.pair_of(fields_);
    if (read.status == RecordRead::kRejected) read.where = lines_.where(in);
    return read;
  }
}

std::optional<fast_lane::Layout> LinesReader::lane_layout(
    const Input& in) const {
  // The source check covers an input that has moved on before read() has reset first_.
  if (first_ || lines_.source() != &in.source() || !columns_.plain()) {
    return std::nullopt;
  }
  return fast_lane::Layout{fast_lane::Layout::kLines};
}

std::optional<Projection> LinesReader::lane_projection(const Input& in) const {
  if (first_ || lines_.source() != &in.source()) return std::nullopt;
  auto projection = columns_.projection(' ');
  if (projection) projection->kind = Projection::kWords;
  return projection;
}
