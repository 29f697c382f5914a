#include "record_fields.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

bool is_coordinate(std::string_view text) {
  bool out_of_range = false;
  return coordinate_of(text, out_of_range).has_value() || out_of_range;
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

bool names(std::string_view field, std::string_view name) {
  field = trimmed(field);
  return field.size() == name.size() &&
         std::equal(field.begin(), field.end(), name.begin(),
                    [](char a, char b) {
                      return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
                    });
}

RecordRead rejected(RecordProblem problem, Location where) {
  RecordRead read;
  read.status = RecordRead::kRejected;
  read.problem = std::move(problem);
  read.where = where;
  return read;
}

void PairColumns::reset() {
  header_fields_ = 0;
  std::copy(std::begin(kPairNames), std::end(kPairNames), std::begin(names_));
  for (std::size_t k = 0; k < 4; ++k) columns_[k] = k;
}

bool PairColumns::take_header(const std::vector<std::string_view>& fields) {
  if (fields.size() < 4 ||
      std::any_of(fields.begin(), fields.end(), is_coordinate)) {
    return false;
  }
  header_fields_ = fields.size();
  std::size_t named[4];
  int found = 0;
  for (int k = 0; k < 4; ++k) {
    const auto at = std::find_if(
        fields.begin(), fields.end(),
        [&](std::string_view field) { return names(field, kPairNames[k]); });
    if (at != fields.end()) {
      named[k] = static_cast<std::size_t>(at - fields.begin());
      ++found;
    }
  }
  for (std::size_t k = 0; k < 4; ++k) {
    columns_[k] = found == 4 ? named[k] : k;
    names_[k] = std::string(trimmed(fields[columns_[k]]));
  }
  return true;
}

RecordRead PairColumns::pair_of(
    const std::vector<std::string_view>& fields) const {
  const std::size_t wanted = header_fields_ != 0 ? header_fields_ : 4;
  if (fields.size() != wanted) {
    return rejected(problem::FieldCount{static_cast<long>(fields.size()),
                                        static_cast<long>(wanted),
                                        header_fields_ != 0});
  }
  RecordRead read;
  for (int k = 0; k < 4; ++k) {
    const std::string_view field = fields[columns_[k]];
    bool out_of_range = false;
    const auto value = coordinate_of(field, out_of_range);
    if (!value) {
      const std::string_view text = trimmed(field);
      return rejected(
          problem::BadValue{names_[k],
                            std::string(text.substr(0, kQuoteLimit)),
                            text.size() > kQuoteLimit,
                            out_of_range,
                            {}});
    }
    read.values[k] = *value;
  }
  read.status = RecordRead::kPair;
  return read;
}

bool PairColumns::plain() const {
  return header_fields_ == 0 ||
         (header_fields_ == 4 && columns_[0] == 0 && columns_[1] == 1 &&
          columns_[2] == 2 && columns_[3] == 3);
}
