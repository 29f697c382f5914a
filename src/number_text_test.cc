#include "number_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string general(double value) {
  char text[kMaxNumberText];
  return std::string(text, write_general(text, value));
}

std::string whole(double value) {
  char text[kMaxNumberText];
  return std::string(text, write_whole(text, value));
}

TEST(NumberTextTest, General) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {3, "3"},
      {-5, "-5"},
      {999999, "999999"},
      {-999999, "-999999"},
      {1000000, "1e+006"},
      {-1000000, "-1e+006"},
      {1234500, "1.2345e+006"},
      {1234565, "1.23457e+006"},  // a tie rounds away from zero
      {-1234565, "-1.23457e+006"},
      {1234564, "1.23456e+006"},
      {9999994, "9.99999e+006"},
      {9999995, "1e+007"},  // rounding carries into the exponent
      {10000000, "1e+007"},
      {-2147483648.0, "-2.14748e+009"},
      {2147483647, "2.14748e+009"},
      {4294967295.0, "4.29497e+009"},
      {-4294967295.0, "-4.29497e+009"},
      {9999995000.0, "1e+010"},  // beyond what a path holds: two digits
      {-12345678901.0, "-1.23457e+010"},
  };
  for (const auto& c : cases) EXPECT_EQ(general(c.value), c.text) << c.value;
}

TEST(NumberTextTest, Whole) {
  EXPECT_EQ(whole(0), "0");
  EXPECT_EQ(whole(-5), "-5");
  EXPECT_EQ(whole(1000000), "1000000");
  EXPECT_EQ(whole(-2147483648.0), "-2147483648");
  EXPECT_EQ(whole(4294967295.0), "4294967295");
}

// Every length and both signs, around each power of ten and at the ends of
// the range, against the standard library's conversion.
TEST(NumberTextTest, Integer) {
  std::vector<int64_t> values = {
      0, 2147483647, -2147483648LL, 4294967295LL, 4294967296LL, -4294967296LL};
  for (int64_t power = 1; power <= 100000000000LL; power *= 10) {
    for (const int64_t v : {power - 1, power, power + 1}) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  for (const int64_t v : values) {
    char text[kMaxNumberText];
    EXPECT_EQ(std::string(text, write_integer(text, v)), std::to_string(v));
  }
}

}  // namespace
