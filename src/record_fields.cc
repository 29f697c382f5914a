/*
 * Turns the text fields of one record into four 32-bit values, or into the reason there are none.
 * PairColumns holds the state for one source: reset() restores what the column choice alone
 * implies, take_first() may then adopt a header from the first record, and pair_of() reads records
 * by the columns so settled. Each chosen field goes through whole_number(), which tries the plain
 * integer form of coordinate_of() before it works through fractions and exponents digit by digit.
 * layout() and projection() describe the same columns to the fast lane, so they must be asked
 * after take_first() has settled them.
 */
#include "record_fields.h"

#include <algorithm>
#include <iterator>
#include <utility>

// The result is a view into the same bytes, so it lives no longer than `text` does; text of blanks
// alone comes back empty.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_field_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_field_blank(text.back())) text.remove_suffix(1);
  return text;
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal number as written: a sign, digits with a point among or after
// them (at least one digit), then maybe an exponent.
bool is_decimal(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  for (; i < text.size() && is_digit(text[i]); ++i) ++digits;
  if (i < text.size() && text[i] == '.') {
    // The count runs on across the point, so "3." and ".5" both pass while "." alone has no digit
    // and fails below.
    for (++i; i < text.size() && is_digit(text[i]); ++i) ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponent = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    // An exponent mark needs at least one digit: "1e" and "1e+" are not numbers.
    if (i == exponent) return false;
  }
  // Anything left over, such as the "x" of "12x" or a blank, makes the whole text no number.
  return i == text.size();
}

// Whether a field holds a number of any kind (3, -7, 1.5, 1E+01): a first
// record with one is data, never a header.
bool is_number(std::string_view text) { return is_decimal(trimmed(text)); }

}  // namespace

// Decided on the decimal digits, so that 3.0, 30e-1 and 0.3e1 are 3 and
// 3.0000000000000000001 is not whole, as no double could tell.
std::optional<int32_t> whole_number(std::string_view text, bool& out_of_range) {
  // Most numbers are plain integers.
  if (const auto value = coordinate_of(text, out_of_range)) return value;
  // A sign and digits beyond the range are already settled; the flag stays set for the caller.
  if (out_of_range) return std::nullopt;
  // From here on the text is known to be well formed, so the scans below need no error handling of
  // their own.
  if (!is_decimal(text)) return std::nullopt;
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative || (i < text.size() && text[i] == '+')) ++i;
  std::string digits;  // integer and fraction digits, leading zeros dropped
  long exponent = 0;   // of the last digit in `digits`
  for (; i < text.size() && is_digit(text[i]); ++i) {
    if (!digits.empty() || text[i] != '0') digits.push_back(text[i]);
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && is_digit(text[i]); ++i) {
      if (!digits.empty() || text[i] != '0') digits.push_back(text[i]);
      // The exponent drops even for a leading zero that is not stored: 0.05 gives the digits "5"
      // with exponent -2.
      --exponent;
    }
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    const bool minus = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    long e = 0;
    for (; i < text.size() && is_digit(text[i]); ++i) {
      if (e < 100000) e = e * 10 + (text[i] - '0');  // beyond: all the same
    }
    // With 30e-1 the digits are "30" and the exponent -1; the loop below drops the zero, which
    // leaves "3" and exponent 0. With 0.3e1 the point's -1 and the written 1 cancel.
    exponent += minus ? -e : e;
  }
  // Fraction digits that are zeros are no fraction.
  while (exponent < 0 && !digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  // No digit but zeros was seen. This must come before the size check, so that 0e99 is 0 and not
  // out of range.
  if (digits.empty()) return 0;
  if (exponent < 0) return std::nullopt;  // a fraction is left
  // Without leading zeros, the value has exactly this many digits, and the range's ends have ten.
  // 1e10 has 1 + 10 = 11 and stops here, which also keeps the multiplications below well inside 64
  // bits.
  if (static_cast<long>(digits.size()) + exponent > 10) {
    out_of_range = true;
    return std::nullopt;
  }
  uint64_t magnitude = 0;
  for (const char digit : digits) magnitude = magnitude * 10 + (digit - '0');
  for (long k = 0; k < exponent; ++k) magnitude *= 10;
  // The negative side reaches one further: 2147483648 passes only with a minus sign. The negation
  // is done in 64 bits because that magnitude does not fit in an int32_t.
  if (magnitude > (uint64_t{1} << 31) - (negative ? 0 : 1)) {
    out_of_range = true;
    return std::nullopt;
  }
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(magnitude)
                                       : static_cast<int64_t>(magnitude));
}

std::optional<int32_t> coordinate_of(std::string_view text,
                                     bool& out_of_range) {
  // Cleared first, so that a value left from an earlier field cannot be taken for this one's;
  // whole_number() relies on it.
  out_of_range = false;
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  // Empty text or a lone sign is no number, and not out of range either.
  if (i == text.size()) return std::nullopt;
  constexpr uint64_t kLimit = uint64_t{1} << 31;
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    // Growth stops once the limit is passed, so a long run of digits cannot overflow, but the scan
    // goes on: a later character that is no digit still makes the text "not an integer" instead of
    // "out of range".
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
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  field = trimmed(field);
  name = trimmed(name);
  // The sizes are compared first because std::equal reads as many characters of `name` as `field`
  // has.
  return field.size() == name.size() &&
         std::equal(field.begin(), field.end(), name.begin(),
                    [&](char a, char b) { return lower(a) == lower(b); });
}

bool all_empty(const std::vector<std::string_view>& fields) {
  return std::all_of(fields.begin(), fields.end(), [](std::string_view field) {
    return trimmed(field).empty();
  });
}

RecordRead rejected(RecordProblem problem, Location where) {
  RecordRead read;
  read.status = RecordRead::kRejected;
  read.problem = std::move(problem);
  read.where = where;
  return read;
}

PairColumns::PairColumns(const ColumnChoice& choice) : choice_(choice) {
  reset();
}

// The column choice itself outlasts a reset; only what a header changed is put back.
void PairColumns::reset() {
  header_fields_ = 0;
  least_fields_ = 4;
  exactly_ = true;
  for (std::size_t k = 0; k < 4; ++k) {
    columns_[k] = k;
    names_[k] = std::string(kPairNames[k]);
  }
  if (choice_.kind == ColumnChoice::kPositions) {
    // Records may have more fields than the highest position.
    exactly_ = false;
    // Starts from zero so that the positions alone decide: 0-based 2, 0, 4, 1 need at least 5
    // fields, and the first value is called "x1 (column 3)" in errors.
    least_fields_ = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      columns_[k] = choice_.positions[k];
      least_fields_ = std::max(least_fields_, columns_[k] + 1);
      names_[k] = kPairNames[k];
      names_[k] += " (column ";
      names_[k] += std::to_string(columns_[k] + 1);
      names_[k] += ')';
    }
  }
}

PairColumns::First PairColumns::take_first(
    const std::vector<std::string_view>& fields) {
  if (choice_.kind == ColumnChoice::kPositions) return kData;
  // The columns that the four names (the pair's, or --columns') are.
  std::size_t named[4];
  int found = 0;
  for (int k = 0; k < 4; ++k) {
    const std::string_view name = choice_.kind == ColumnChoice::kNames
                                      ? std::string_view(choice_.names[k])
                                      : kPairNames[k];
    // When two fields bear the same name, the first one is taken.
    const auto at = std::find_if(
        fields.begin(), fields.end(),
        [&](std::string_view field) { return names(field, name); });
    if (at == fields.end()) {
      if (choice_.kind == ColumnChoice::kNames) {
        refuse(fields, std::string(name));
        return kRefused;
      }
      continue;
    }
    named[k] = static_cast<std::size_t>(at - fields.begin());
    ++found;
  }
  // Only the default choice gets here with a name unfound. Too few fields or any number means
  // data, which pair_of() then judges like other records.
  if (found < 4) {
    if (fields.size() < 4 ||
        std::any_of(fields.begin(), fields.end(), is_number)) {
      return kData;
    }
    if (fields.size() != 4) {
      refuse(fields, {});
      return kRefused;
    }
    // Four fields without a number are taken by position, overwriting any partial matches:
    // "a,b,c,d" is a header whose columns are the pair in that order.
    for (std::size_t k = 0; k < 4; ++k) named[k] = k;
  }
  // A nonzero count marks that a header was read, and pair_of() then demands exactly that many
  // fields. For "id,X1,y1,x2,y2" it is 5, the columns are 1 to 4, and errors use the header's own
  // spelling, "X1".
  header_fields_ = fields.size();
  for (std::size_t k = 0; k < 4; ++k) {
    columns_[k] = named[k];
    names_[k] = std::string(trimmed(fields[columns_[k]]));
  }
  return kHeader;
}

void PairColumns::refuse(const std::vector<std::string_view>& fields,
                         std::string missing) {
  refusal_ = {};
  refusal_.count = fields.size();
  refusal_.missing = std::move(missing);
  // Names are copied, and both their number and length are bounded, so a huge header cannot make a
  // huge refusal; `count` still tells its full width.
  for (std::size_t k = 0;
       k < fields.size() && k < problem::UnknownColumns::kListed; ++k) {
    refusal_.columns.emplace_back(trimmed(fields[k]).substr(0, kQuoteLimit));
  }
}

RecordRead PairColumns::pair_of(
    const std::vector<std::string_view>& fields) const {
  const std::size_t wanted =
      header_fields_ != 0 ? header_fields_ : least_fields_;
  // As many fields as the header or a pair has; with --columns' positions,
  // at least as many as the highest.
  const bool exact = exactly_ || header_fields_ != 0;
  // This check also guards the indexing below: every entry of `columns_` is less than `wanted`.
  if (exact ? fields.size() != wanted : fields.size() < wanted) {
    return rejected(problem::FieldCount{
        static_cast<long>(fields.size()), static_cast<long>(wanted),
        header_fields_ != 0 ? problem::FieldCount::kHeader
        : exactly_          ? problem::FieldCount::kPair
                            : problem::FieldCount::kColumns});
  }
  RecordRead read;
  for (int k = 0; k < 4; ++k) {
    const std::string_view field = fields[columns_[k]];
    bool out_of_range = false;
    // The field is passed untrimmed, so a quoted " 3" is rejected here although take_first()
    // counts it as a number. The first bad field in pair order ends the record.
    const auto value = whole_number(field, out_of_range);
    if (!value) {
      return rejected(
          problem::BadValue{names_[k],
                            std::string(field.substr(0, kQuoteLimit)),
                            field.size() > kQuoteLimit,
                            out_of_range,
                            {}});
    }
    read.values[k] = *value;
  }
  read.status = RecordRead::kPair;
  return read;
}

bool PairColumns::plain() const {
  const bool in_order = columns_[0] == 0 && columns_[1] == 1 &&
                        columns_[2] == 2 && columns_[3] == 3;
  // Positions 1 to 4 are not plain even though in order, since they accept longer records.
  return in_order && exactly_ && (header_fields_ == 0 || header_fields_ == 4);
}

std::optional<fast_lane::Layout> PairColumns::layout(char separator) const {
  using fast_lane::Layout;
  if (plain()) return Layout{Layout::kFields, separator};
  const bool leading = columns_[0] == 0 && columns_[1] == 1 &&
                       columns_[2] == 2 && columns_[3] == 3;
  const std::size_t fields =
      header_fields_ != 0 ? header_fields_ : least_fields_;
  const bool at_least = header_fields_ == 0 && !exactly_;
  // A line of exactly four fields where more may follow is the
  // projection's.
  if (!leading || fields < 4 || (fields == 4 && !at_least)) return std::nullopt;
  // A six-field header that starts with the pair gives 2 extra fields; positions 1 to 4 give 1,
  // with `at_least` set.
  const auto extra =
      static_cast<unsigned>(std::max<std::size_t>(fields - 4, 1));
  return Layout{Layout::kLeadingFields, separator, extra, at_least};
}

std::optional<Projection> PairColumns::projection(char separator) const {
  if (plain() || (header_fields_ == 0 && exactly_)) return std::nullopt;
  Projection projection;
  projection.separator = separator;
  projection.fields = header_fields_ != 0 ? header_fields_ : least_fields_;
  projection.at_least = header_fields_ == 0 && !exactly_;
  // Kept in pair order, not file order: a header "y1,x1,y2,x2" gives the columns 1, 0, 3, 2.
  std::copy(std::begin(columns_), std::end(columns_),
            std::begin(projection.columns));
  return projection;
}
