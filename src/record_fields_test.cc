/*
 * Checks how fields of text become coordinates and how a first record settles which columns hold
 * the pair. The two number tests walk tables of text, expected value and expected range flag, so a
 * text refused for its form is told apart from a number too large for int32_t. The column test
 * drives one PairColumns through a sequence in which later steps depend on the header accepted
 * earlier, until reset() clears it.
 */
#include "record_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A field as a coordinate: sign and digits alone, nothing around them.
TEST(RecordFieldsTest, CoordinateOf) {
  // The flag is set for well-formed digits beyond the int32_t limits: 2147483647 is taken,
  // 2147483648 is not. Malformed text such as "3 4" gives no value and leaves the flag false.
  const struct {
    std::string text;
    std::optional<int32_t> value;
    bool out_of_range;
  } cases[] = {
      {"3", 3, false},
      {"-2147483648", -2147483648, false},
      {" 3", std::nullopt, false},
      {"+007", 7, false},
      {"-0", 0, false},
      {"2147483647", 2147483647, false},
      {"2147483648", std::nullopt, true},
      {"-2147483649", std::nullopt, true},
      {"99999999999999999999", std::nullopt, true},
      {"", std::nullopt, false},
      {"-", std::nullopt, false},
      {"3.0", std::nullopt, false},
      {"3 4", std::nullopt, false},
      {"--3", std::nullopt, false},
  };
  for (const auto& c : cases) {
    // Starts true, so the cases that expect false pass only if the call clears it.
    bool out_of_range = true;
    EXPECT_EQ(coordinate_of(c.text, out_of_range), c.value) << c.text;
    EXPECT_EQ(out_of_range, c.out_of_range) << c.text;
  }
}

// A whole number however a spreadsheet, pandas or a database writes it;
// anything with a fraction left, or no number at all, is none.
TEST(RecordFieldsTest, WholeNumber) {
  // The value counts, not the notation: 30e-1 is 3, while 1e-1 is 0.1 and so has a fraction, which
  // is not a range error. 3.0000000000000000001 must give none although a double would round it to
  // 3.
  const struct {
    std::string text;
    std::optional<int32_t> value;
    bool out_of_range;
  } cases[] = {
      {"3", 3, false},
      {"3.0", 3, false},
      {"3.", 3, false},
      {" 3.0", std::nullopt, false},
      {"+3.00", 3, false},
      {"-0.0", 0, false},
      {"1E+01", 10, false},
      {"30e-1", 3, false},
      {"0.3e1", 3, false},
      {".5e1", 5, false},
      {"0e5", 0, false},
      {"-2.147483648E9", -2147483648, false},
      {"2147483647.000", 2147483647, false},
      {"1.5", std::nullopt, false},
      {"3.0000000000000000001", std::nullopt, false},
      {"1e-1", std::nullopt, false},
      {"1e10", std::nullopt, true},
      {"1e400", std::nullopt, true},
      {"2147483648.0", std::nullopt, true},
      {".", std::nullopt, false},
      {"e5", std::nullopt, false},
      {"1e", std::nullopt, false},
      {"1e+", std::nullopt, false},
      {"--1.0", std::nullopt, false},
      {"1.0.0", std::nullopt, false},
      {"1,0", std::nullopt, false},
      {"0x10", std::nullopt, false},
      {"3 .0", std::nullopt, false},
      {"", std::nullopt, false},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of what is expected, so each case fails unless the call writes the
    // flag.
    bool out_of_range = !c.out_of_range;
    EXPECT_EQ(whole_number(c.text, out_of_range), c.value) << c.text;
    EXPECT_EQ(out_of_range, c.out_of_range) << c.text;
  }
}

// Case and outer blanks are ignored on either side, but an inner blank or an extra character makes
// a different name.
TEST(RecordFieldsTest, Names) {
  EXPECT_TRUE(names(" X1\t", "x1"));
  EXPECT_TRUE(names("start x", " Start X"));
  EXPECT_TRUE(names("y2", "y2"));
  EXPECT_FALSE(names("x 1", "x1"));
  EXPECT_FALSE(names("x12", "x1"));
  EXPECT_FALSE(names("", "x1"));
}

// The first record is a header when it names the pair (whatever its other
// fields), or has four fields or more and none a number; it names the
// pair, gives its first four when it has four, or the source is refused.
TEST(RecordFieldsTest, PairColumns) {
  using Fields = std::vector<std::string_view>;
  PairColumns columns;
  EXPECT_TRUE(columns.plain());
  EXPECT_EQ(columns.take_first(Fields{"x1", "y1", "x2"}), PairColumns::kData);
  EXPECT_EQ(columns.take_first(Fields{"a", "b", "c", "7"}), PairColumns::kData);
  // Too large for int32_t, yet still a number, so the record remains data.
  EXPECT_EQ(columns.take_first(Fields{"a", "b", "c", "99999999999"}),
            PairColumns::kData);
  EXPECT_EQ(columns.take_first(Fields{"a", "b", "c", "d", "e"}),
            PairColumns::kRefused);
  EXPECT_EQ(columns.refusal().count, 5u);
  EXPECT_EQ(columns.refusal().missing, "");
  // Naming the whole pair outweighs the numeric field 2024. The columns become x1 at 1, y1 at 3,
  // x2 at 4 and y2 at 0.
  EXPECT_EQ(columns.take_first(Fields{"y2", "x1", "2024", " Y1 ", "x2"}),
            PairColumns::kHeader);
  EXPECT_FALSE(columns.plain());
  // Picks fields 1, 3, 4 and 0, giving 3, 4, 6, 2; the "n" in the unnamed column is not an error.
  RecordRead read = columns.pair_of(Fields{"2", "3", "n", "4", "6"});
  ASSERT_EQ(read.status, RecordRead::kPair);
  EXPECT_EQ(std::vector<int32_t>(read.values, read.values + 4),
            (std::vector<int32_t>{3, 4, 6, 2}));
  read = columns.pair_of(Fields{"2", "3", "n", "x", "6"});
  ASSERT_EQ(read.status, RecordRead::kRejected);
  // Points into `read`, so it must be checked before `read` is assigned again.
  const auto* bad = std::get_if<problem::BadValue>(&read.problem);
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->name, "Y1");
  EXPECT_EQ(bad->text, "x");
  // The header's five fields set the count due, so four numbers are refused.
  read = columns.pair_of(Fields{"1", "2", "3", "4"});
  const auto* count = std::get_if<problem::FieldCount>(&read.problem);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->fields, 4);
  EXPECT_EQ(count->wanted, 5);
  EXPECT_EQ(count->due, problem::FieldCount::kHeader);

  columns.reset();
  EXPECT_TRUE(columns.plain());
  EXPECT_EQ(columns.take_first(Fields{"X1", "Y1", "X2", "Y2"}),
            PairColumns::kHeader);
  // Still plain after a header, since its names stand in the default order.
  EXPECT_TRUE(columns.plain());
}

}  // namespace
