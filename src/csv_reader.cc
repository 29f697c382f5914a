#include "csv_reader.h"

RecordRead CsvReader::read(Input& in) {
  for (;;) {
    if (!lines_.take(in)) return {};
    if (lines_.new_source()) {
      first_ = true;
      columns_.reset();
      separator_ = ',';
      sep_named_ = false;
    }
    if (lines_.too_long()) {
      first_ = false;
      return lines_.too_long_record(in);
    }
    const std::string_view line = lines_.line();
    if (blank_line(line)) continue;
    // Excel's first line "sep=X" names the separator, and is no record.
    if (first_ && line.size() == 5 && line.substr(0, 4) == "sep=" &&
        std::string_view(",;\t|:").find(line[4]) != std::string_view::npos &&
        !sep_named_) {
      separator_ = line[4];
      sep_named_ = true;
      continue;
    }
    if (first_ && !sep_named_ && line.find(';') != std::string_view::npos &&
        line.find(',') == std::string_view::npos) {
      separator_ = ';';
    }
    RecordRead read;
    if (!split(in, read)) return read;
    if (lines_.too_long()) {
      first_ = false;
      return lines_.too_long_record(in);
    }
    if (all_empty(fields_)) continue;  // a spreadsheet's empty row
    if (first_) {
      first_ = false;
      if (columns_.take_header(fields_)) continue;
    }
    read = columns_.pair_of(fields_);
    if (read.status == RecordRead::kRejected) read.where = lines_.where(in);
    return read;
  }
}

std::optional<fast_lane::Layout> CsvReader::lane_layout(const Input& in) const {
  if (first_ || lines_.holding() || lines_.source() != &in.source() ||
      !columns_.plain()) {
    return std::nullopt;
  }
  return fast_lane::Layout{fast_lane::Layout::kFields, separator_};
}

// Splits the record into `fields_`; false (with `read` rejected) when a
// quoted field is still open at the end of its source.
bool CsvReader::split(Input& in, RecordRead& read) {
  fields_.clear();
  unquoted_.clear();
  // Unquoted text is kept in `unquoted_` too, so that every field is one
  // view of it: (start, size) pairs until the record is complete.
  spans_.clear();
  std::string_view line = lines_.line();
  std::size_t i = 0;
  for (;;) {
    // One field, from `i` in the line.
    while (i < line.size() && is_field_blank(line[i])) ++i;
    const std::size_t start = unquoted_.size();
    if (i < line.size() && line[i] == '"') {
      ++i;
      for (;;) {
        if (i == line.size()) {
          // The quoted field goes on over the line end.
          // A quote still open at the end of the source, or past the
          // record bound, costs the record's first line alone: the lines it
          // took are read again as records of their own.
          if (unquoted_.size() > RecordLines::kMaxRecord ||
              !lines_.take_more(in)) {
            const bool at_bound = unquoted_.size() > RecordLines::kMaxRecord;
            lines_.give_back();
            read = rejected(
                problem::UnclosedQuote{at_bound ? RecordLines::kMaxRecord : 0},
                lines_.where(in));
            return false;
          }
          line = lines_.line();
          unquoted_ += '\n';
          i = 0;
          continue;
        }
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            unquoted_ += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        unquoted_ += line[i++];
      }
      // What follows the closing quote up to the separator is kept too (a
      // malformed field shows as it was written).
      while (i < line.size() && line[i] != separator_) {
        if (!is_field_blank(line[i])) unquoted_ += line[i];
        ++i;
      }
    } else {
      while (i < line.size() && line[i] != separator_) unquoted_ += line[i++];
    }
    spans_.emplace_back(start, unquoted_.size() - start);
    if (i == line.size()) break;
    ++i;  // the separator
  }
  for (const auto& [start, size] : spans_) {
    fields_.push_back(std::string_view(unquoted_).substr(start, size));
  }
  return true;
}
