#include "grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct Case {
  int32_t x1, y1, x2, y2;
  double dx, dy, distance;
};

TEST(GridTest, PathAndDistance) {
  const Case cases[] = {
      {3, 4, 3, 4, 0, 0, 0},
      {0, 0, 3, 5, 3, -5, 5},
      {3, 4, 6, 2, 3, 2, 3},
      {2, 7, -4, 1, -6, 6, 6},
      {0, 0, kMin, 0, -2147483648.0, 0, 2147483648.0},
      {0, kMin, 0, 0, 0, -2147483648.0, 2147483648.0},
      {0, 0, 94906267, 0, 94906267, 0, 94906267},  // square above 2^53
      // Differences beyond 32 bits are exact, not wrapped.
      {kMin, 0, kMax, 0, 4294967295.0, 0, 4294967295.0},
      {0, kMax, 0, kMin, 0, 4294967295.0, 4294967295.0},
      {kMax, kMin, kMin, kMax, -4294967295.0, -4294967295.0, 4294967295.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.x1 << " " << c.y1 << " -> " << c.x2 << " " << c.y2);
    const Path path = path_between(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(path.dx, c.dx);
    EXPECT_EQ(path.dy, c.dy);
    EXPECT_EQ(path_distance(path), c.distance);
  }
}

TEST(GridTest, ZeroIsPositive) {
  const Path path = path_between(5, -5, 5, -5);
  EXPECT_FALSE(std::signbit(path.dx));
  EXPECT_FALSE(std::signbit(path.dy));
  EXPECT_FALSE(std::signbit(path_distance(path)));
}

// The distance is the larger magnitude, and each magnitude equals the root of
// the rounded square for every component that can arise: sample the whole
// 33-bit range.
TEST(GridTest, DistanceIsExactLargerMagnitude) {
  std::mt19937_64 random(12345);
  std::uniform_int_distribution<int32_t> any(kMin, kMax);
  for (int i = 0; i < 200000; ++i) {
    const int32_t x1 = any(random), y1 = any(random);
    const int32_t x2 = any(random), y2 = any(random);
    const int64_t ax = std::llabs(int64_t{x2} - x1);
    const int64_t ay = std::llabs(int64_t{y1} - y2);
    const Path path = path_between(x1, y1, x2, y2);
    ASSERT_EQ(path_distance(path), static_cast<double>(std::max(ax, ay)))
        << x1 << " " << y1 << " " << x2 << " " << y2;
    // The same as the root of the square, axis by axis.
    ASSERT_EQ(std::pow(std::pow(path.dx, 2), 0.5), static_cast<double>(ax));
    ASSERT_EQ(std::pow(std::pow(path.dy, 2), 0.5), static_cast<double>(ay));
  }
}

}  // namespace
