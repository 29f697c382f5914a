/*
 * Splits each line at its tabs into fields and has the columns make a pair of them, after offering
 * each source's first non-empty record as a header.
 */
#include "tsv_reader.h"

RecordRead TsvReader::read(Input& in) {
  for (;;) {
    if (!lines_.take(in)) return {};
    if (lines_.new_source()) {
      first_ = true;
      columns_.reset();
    }
    if (lines_.too_long()) {
      first_ = false;
      return lines_.too_long_record(in);
    }
    std::string_view rest = lines_.line();
    if (blank_line(rest)) continue;
    fields_.clear();
    for (;;) {
      const std::size_t tab = rest.find('\t');
      // Without a tab, substr takes all that is left, so "3\t" gives two fields, "3" and "".
      fields_.push_back(rest.substr(0, tab));
      if (tab == std::string_view::npos) break;
      rest.remove_prefix(tab + 1);
    }
    if (all_empty(fields_)) continue;  // a spreadsheet's empty row
    if (first_) {
      first_ = false;
      if (columns_.take_header(fields_)) continue;
    }
    RecordRead read = columns_.pair_of(fields_);
    if (read.status == RecordRead::kRejected) read.where = lines_.where(in);
    return read;
  }
}

std::optional<fast_lane::Layout> TsvReader::lane_layout(const Input& in) const {
  // Before a source's first record is read, a header may still come, and columns_ may hold the
  // previous source's order.
  if (first_ || lines_.source() != &in.source() || !columns_.plain()) {
    return std::nullopt;
  }
  return fast_lane::Layout{fast_lane::Layout::kFields, '\t'};
}
