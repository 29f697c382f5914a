#include "record_reader.h"

#include <algorithm>
#include <cstring>

#include "json_record.h"

namespace {

constexpr std::string_view kNames[4] = {"x1", "y1", "x2", "y2"};

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<int32_t> coordinate_of(std::string_view text,
                                     bool& out_of_range) {
  out_of_range = false;
  text = trimmed(text);
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  if (i == text.size()) return std::nullopt;
  constexpr uint64_t kLimit = uint64_t{1} << 31;
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (c - '0');
  }
  if (magnitude > kLimit - (negative ? 0 : 1)) {
    out_of_range = true;
    return std::nullopt;
  }
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude)
                                       : static_cast<int64_t>(magnitude));
}

namespace {

bool is_coordinate(std::string_view text) {
  bool out_of_range = false;
  return coordinate_of(text, out_of_range).has_value() || out_of_range;
}

bool same_name(std::string_view field, std::string_view name) {
  field = trimmed(field);
  return field.size() == name.size() &&
         std::equal(field.begin(), field.end(), name.begin(),
                    [](char a, char b) {
                      return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
                    });
}

}  // namespace

std::optional<InputFormat> input_format_named(std::string_view name) {
  for (std::size_t k = 0; k < std::size(kInputFormatNames); ++k) {
    if (kInputFormatNames[k] == name) return static_cast<InputFormat>(k);
  }
  return std::nullopt;
}

RecordReader::RecordReader(InputFormat format)
    : format_(format),
      json_(format == InputFormat::kJson ? std::make_unique<JsonRecords>()
                                         : nullptr) {}

RecordReader::~RecordReader() = default;

RecordRead RecordReader::read(Input& in) {
  RecordRead read;
  for (;;) {
    too_long_ = false;
    if (!take_line(in)) return read;  // kEnd
    if (&in.source() != source_) {
      source_ = &in.source();
      first_record_ = true;
      header_fields_ = 0;
      std::copy(std::begin(kNames), std::end(kNames), std::begin(names_));
      for (std::size_t k = 0; k < 4; ++k) columns_[k] = k;
      separator_ = format_ == InputFormat::kTsv ? '\t' : ',';
    }
    if (too_long_) return too_long(in);
    if (trimmed(line_).empty()) continue;
    if (format_ == InputFormat::kJson) {
      if (json_->read(line_, read.values, read.problem)) {
        read.status = RecordRead::kPair;
      } else {
        read.status = RecordRead::kRejected;
        read.where = where(in);
      }
      return read;
    }
    if (first_record_ && format_ == InputFormat::kCsv) {
      // A file of a locale whose decimal mark is a comma separates fields
      // with semicolons.
      if (line_.find(';') != std::string_view::npos &&
          line_.find(',') == std::string_view::npos) {
        separator_ = ';';
      }
    }
    if (!split(in, read)) return read;
    if (too_long_) return too_long(in);
    if (first_record_) {
      first_record_ = false;
      if (format_ != InputFormat::kLines && fields_.size() >= 4 &&
          std::none_of(fields_.begin(), fields_.end(), is_coordinate)) {
        take_header();
        continue;
      }
    }
    const std::size_t wanted = header_fields_ != 0 ? header_fields_ : 4;
    if (fields_.size() != wanted) {
      read.status = RecordRead::kRejected;
      read.where = where(in);
      read.problem.kind = RecordProblem::kFieldCount;
      read.problem.fields = static_cast<long>(fields_.size());
      read.problem.wanted = static_cast<long>(wanted);
      read.problem.header_count = header_fields_ != 0;
      return read;
    }
    const std::string_view pair[4] = {
        fields_[columns_[0]], fields_[columns_[1]], fields_[columns_[2]],
        fields_[columns_[3]]};
    if (!values_of(pair, read)) read.where = where(in);
    return read;
  }
}

bool RecordReader::plain_columns(const Input& in) const {
  return format_ != InputFormat::kJson && source_ == &in.source() &&
         !first_record_ &&
         (header_fields_ == 0 ||
          (header_fields_ == 4 && columns_[0] == 0 && columns_[1] == 1 &&
           columns_[2] == 2 && columns_[3] == 3));
}

// Reads the next line, without its line feed (every line ends in one: see
// Input), into `line_`: a view of the block when it lies in one, else a copy.
bool RecordReader::take_line(Input& in) {
  if (!in.fill()) return false;
  located_.reset();
  const char* const start = in.cursor();
  const auto* end = static_cast<const char*>(
      std::memchr(start, '\n', static_cast<std::size_t>(in.limit() - start)));
  if (end != nullptr) {
    line_ = {start, static_cast<std::size_t>(end - start)};
    line_start_ = start;
    in.skip_to(end + 1);
    return true;
  }
  // The line goes on into the next block, which takes this one away: it is
  // copied, up to kMaxRecord bytes.
  located_ = in.location_of(start);
  copy_.clear();
  const char* from = start;
  for (;;) {
    end = static_cast<const char*>(
        std::memchr(from, '\n', static_cast<std::size_t>(in.limit() - from)));
    const char* const stop = end != nullptr ? end : in.limit();
    const auto room = kMaxRecord - std::min(copy_.size(), kMaxRecord);
    const auto size = static_cast<std::size_t>(stop - from);
    copy_.append(from, std::min(size, room));
    too_long_ |= size > room;
    in.skip_to(end != nullptr ? end + 1 : in.limit());
    if (end != nullptr || !in.fill()) break;
    from = in.cursor();
  }
  line_ = copy_;
  return true;
}

RecordRead RecordReader::too_long(Input& in) {
  RecordRead read;
  read.status = RecordRead::kRejected;
  read.where = where(in);
  read.problem.kind = RecordProblem::kTooLong;
  read.problem.wanted = static_cast<long>(kMaxRecord);
  first_record_ = false;
  return read;
}

// Where the record being read began.
Location RecordReader::where(Input& in) {
  if (!located_) located_ = in.location_of(line_start_);
  return *located_;
}

// Splits the record into `fields_`; false (with `read` rejected) when it
// cannot be.
bool RecordReader::split(Input& in, RecordRead& read) {
  fields_.clear();
  if (format_ == InputFormat::kCsv) return split_csv(in, read);
  if (format_ == InputFormat::kTsv) {
    std::string_view rest = line_;
    for (;;) {
      const std::size_t tab = rest.find('\t');
      fields_.push_back(rest.substr(0, tab));
      if (tab == std::string_view::npos) return true;
      rest.remove_prefix(tab + 1);
    }
  }
  // lines: words between blanks.
  const char* p = line_.data();
  const char* const end = p + line_.size();
  for (;;) {
    while (p != end && is_blank(*p)) ++p;
    if (p == end) return true;
    const char* const word = p;
    while (p != end && !is_blank(*p)) ++p;
    fields_.emplace_back(word, static_cast<std::size_t>(p - word));
  }
}

// RFC 4180: fields separated by the separator, each either as it stands
// (blanks around it ignored) or in double quotes, where "" is a quote and
// separators and line ends are text: such a field may go on over lines,
// which belong to the same record.
bool RecordReader::split_csv(Input& in, RecordRead& read) {
  unquoted_.clear();
  // Unquoted text is kept in `unquoted_` too, so that every field is one
  // view of it: (start, size) pairs until the record is complete.
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  std::size_t i = 0;
  for (;;) {
    // One field, from `i` in the line.
    while (i < line_.size() && is_blank(line_[i])) ++i;
    const std::size_t start = unquoted_.size();
    if (i < line_.size() && line_[i] == '"') {
      ++i;
      for (;;) {
        if (i == line_.size()) {
          // The quoted field goes on over the line end.
          const Location first = where(in);
          // Never into the next source: each stands apart.
          const bool more =
              in.fill() && &in.source() == source_ && take_line(in);
          located_ = first;  // the record's place is where it began
          if (!more) {
            read.status = RecordRead::kRejected;
            read.where = first;
            read.problem.kind = RecordProblem::kUnclosedQuote;
            return false;
          }
          unquoted_ += '\n';
          i = 0;
          if (unquoted_.size() > kMaxRecord) {
            // Read on to the quote's end, keeping nothing more.
            too_long_ = true;
            unquoted_.resize(kMaxRecord);
          }
          continue;
        }
        if (line_[i] == '"') {
          if (i + 1 < line_.size() && line_[i + 1] == '"') {
            unquoted_ += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        unquoted_ += line_[i++];
      }
      // What follows the closing quote up to the separator is kept too (a
      // malformed field shows as it was written).
      while (i < line_.size() && line_[i] != separator_) {
        if (!is_blank(line_[i])) unquoted_ += line_[i];
        ++i;
      }
    } else {
      while (i < line_.size() && line_[i] != separator_)
        unquoted_ += line_[i++];
    }
    spans.emplace_back(start, unquoted_.size() - start);
    if (i == line_.size()) break;
    ++i;  // the separator
  }
  for (const auto& [start, size] : spans) {
    fields_.push_back(std::string_view(unquoted_).substr(start, size));
  }
  return true;
}

// The first record is a header: it names the columns of the pair, when it
// names all four, and the count of fields every record has.
void RecordReader::take_header() {
  header_fields_ = fields_.size();
  std::size_t named[4];
  int found = 0;
  for (int k = 0; k < 4; ++k) {
    const auto at = std::find_if(
        fields_.begin(), fields_.end(),
        [&](std::string_view field) { return same_name(field, kNames[k]); });
    if (at != fields_.end()) {
      named[k] = static_cast<std::size_t>(at - fields_.begin());
      ++found;
    }
  }
  for (std::size_t k = 0; k < 4; ++k) {
    columns_[k] = found == 4 ? named[k] : k;
    names_[k] = std::string(trimmed(fields_[columns_[k]]));
  }
}

bool RecordReader::values_of(const std::string_view (&fields)[4],
                             RecordRead& read) {
  for (int k = 0; k < 4; ++k) {
    bool out_of_range = false;
    const auto value = coordinate_of(fields[k], out_of_range);
    if (!value) {
      read.status = RecordRead::kRejected;
      RecordProblem& problem = read.problem;
      problem.kind = RecordProblem::kBadValue;
      problem.name = names_[k];
      const std::string_view text = trimmed(fields[k]);
      problem.text = std::string(text.substr(0, kQuoteLimit));
      problem.cut = text.size() > kQuoteLimit;
      problem.out_of_range = out_of_range;
      return false;
    }
    read.values[k] = *value;
  }
  read.status = RecordRead::kPair;
  return true;
}
