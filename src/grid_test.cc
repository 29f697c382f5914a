#include "grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct Case {
  int32_t x1, y1, x2, y2;
  double dx, dy, distance;
};

template <std::size_t N>
void check(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.x1 << " " << c.y1 << " -> " << c.x2 << " " << c.y2);
    const Path path = path_between(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(path.dx, c.dx);
    EXPECT_EQ(path.dy, c.dy);
    EXPECT_EQ(path_distance(path), c.distance);
  }
}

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
  check(cases);
}

TEST(GridTest, ZeroIsPositive) {
  const Path path = path_between(5, -5, 5, -5);
  EXPECT_FALSE(std::signbit(path.dx));
  EXPECT_FALSE(std::signbit(path.dy));
  EXPECT_FALSE(std::signbit(path_distance(path)));
}

// The distance is the larger magnitude, worked out by hand at the edges:
// each component at and around the powers of two where a double stops
// holding its square exactly (2^26.5: squares beyond 2^53), the ends of the
// range, a tie (dx's magnitude wins, the same value), and one axis larger
// by one.
TEST(GridTest, DistanceAtTheEdges) {
  const Case cases[] = {
      {0, 0, 94906265, 0, 94906265, 0, 94906265},
      {0, 0, 94906266, 1, 94906266, -1, 94906266},
      {0, 0, 94906267, -94906268, 94906267, 94906268, 94906268},
      {0, 0, 134217727, 134217728, 134217727, -134217728, 134217728},
      {0, 0, -134217729, 134217729, -134217729, -134217729, 134217729},
      {0, 0, 2147483647, 0, 2147483647, 0, 2147483647},
      {0, 0, 2147483647, -2147483647, 2147483647, 2147483647, 2147483647},
      {-1, 0, 2147483647, 0, 2147483648.0, 0, 2147483648.0},
      {0, 1, 0, kMin, 0, 2147483649.0, 2147483649.0},
      {kMin, kMax, kMax, kMin + 1, 4294967295.0, 4294967294.0, 4294967295.0},
      {kMin + 1, kMin, kMax, kMax, 4294967294.0, -4294967295.0, 4294967295.0},
      {1, 1, 2, 3, 1, -2, 2},
      {-5, -5, -7, -2, -2, -3, 3},
  };
  check(cases);
}

}  // namespace
