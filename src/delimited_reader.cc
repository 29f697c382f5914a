#include "delimited_reader.h"

DelimitedReader::DelimitedReader(Dialect dialect, const RecordOptions& options)
    : dialect_(options.separator != 0 ? Dialect{options.separator, false}
                                      : dialect),
      columns_(options.columns) {}

char separator_of(std::string_view first_line) {
  constexpr std::string_view kCandidates = ",;\t|";
  long counts[kCandidates.size()] = {};
  bool quoted = false;
  for (const char c : first_line) {
    if (c == '"') quoted = !quoted;  // "" inside quotes toggles twice
    if (quoted) continue;
    const std::size_t k = kCandidates.find(c);
    if (k != std::string_view::npos) ++counts[k];
  }
  std::size_t best = 0;
  bool tie = false;
  for (std::size_t k = 1; k < kCandidates.size(); ++k) {
    if (counts[k] > counts[best]) {
      best = k;
      tie = false;
    } else if (counts[k] == counts[best]) {
      tie = true;
    }
  }
  return tie || counts[best] == 0 ? ',' : kCandidates[best];
}

RecordRead DelimitedReader::read(Input& in) {
  for (;;) {
    if (!lines_.take(in)) return {};
    if (lines_.new_source()) {
      first_ = true;
      refused_ = false;
      columns_.reset();
      separator_ = dialect_.separator != 0 ? dialect_.separator : ',';
      sep_named_ = false;
    }
    if (refused_) continue;  // the rest of a refused source is not read
    if (lines_.too_long()) {
      first_ = false;
      return lines_.too_long_record(in);
    }
    const std::string_view line = lines_.line();
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    if (first_ && dialect_.sep_line && !sep_named_) {
      // Excel's first line "sep=X" names the separator, and is no record.
      if (line.size() == 5 && line.substr(0, 4) == "sep=" &&
          std::string_view(",;\t|:").find(line[4]) != std::string_view::npos) {
        separator_ = line[4];
        sep_named_ = true;
        continue;
      }
    }
    if (first_ && dialect_.separator == 0 && !sep_named_) {
      separator_ = separator_of(line);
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
      switch (columns_.take_first(fields_)) {
        case PairColumns::kData:
          break;
        case PairColumns::kHeader:
          continue;
        case PairColumns::kRefused:
          // Typed at a terminal, the line alone is refused: the next one
          // may be a header again.
          refused_ = !lines_.source()->terminal;
          first_ = !refused_;
          return rejected(columns_.refusal(), lines_.where(in));
      }
    }
    read = columns_.pair_of(fields_);
    if (read.status == RecordRead::kRejected) read.where = lines_.where(in);
    return read;
  }
}

// Whether the lane may read the records ahead of `in`: this source's
// first record is read, none is held back, and it was not refused.
bool DelimitedReader::lane_ready(const Input& in) const {
  return !first_ && !refused_ && !lines_.holding() &&
         lines_.source() == &in.source();
}

std::optional<fast_lane::Layout> DelimitedReader::lane_layout(
    const Input& in) const {
  if (!lane_ready(in)) return std::nullopt;
  return columns_.layout(separator_);
}

std::optional<Projection> DelimitedReader::lane_projection(
    const Input& in) const {
  if (!lane_ready(in)) return std::nullopt;
  return columns_.projection(separator_);
}

// Splits the record into `fields_`; false (with `read` rejected) when a
// quoted field is still open at the end of its source.
bool DelimitedReader::split(Input& in, RecordRead& read) {
  fields_.clear();
  unquoted_.clear();
  // Unquoted text is kept in `unquoted_` too, so that every field is one
  // view of it: (start, size) pairs until the record is complete.
  spans_.clear();
  std::string_view line = lines_.line();
  std::size_t i = 0;
  for (;;) {
    // One field, from `i` in the line.
    while (i < line.size() && blank(line[i])) ++i;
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
      // malformed field shows as it was written), but for blanks.
      while (i < line.size() && line[i] != separator_) {
        if (!blank(line[i])) unquoted_ += line[i];
        ++i;
      }
    } else {
      while (i < line.size() && line[i] != separator_) unquoted_ += line[i++];
      // The blanks after an unquoted field are not part of it.
      while (unquoted_.size() > start && blank(unquoted_.back())) {
        unquoted_.pop_back();
      }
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
