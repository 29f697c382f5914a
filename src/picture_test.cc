#include "picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::string drawn(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int width,
                  bool utf8) {
  const int32_t point[4] = {x1, y1, x2, y2};
  return draw_path(point, Drawing{true, width, utf8});
}

// Pictures written by hand: x grows to the right and y downward, so the
// report's path (x2 - x1, y1 - y2) reads as steps right and up. Diagonal
// steps come first; each cell between A and B shows the step that leaves it.
TEST(PictureTest, Pictures) {
  const struct {
    int32_t x1, y1, x2, y2;
    int width;
    bool utf8;
    const char* picture;
  } cases[] = {
      {7, -7, 7, -7, 80, true,
       "A\n"
       "0 steps: the two points are the same\n"},
      // Straight, each way.
      {0, 0, 2, 0, 80, false,
       ". . . . .\n"
       ". A - B .\n"
       ". . . . .\n"
       "2 steps: 0 diagonal, 2 straight\n"},
      {0, 0, -2, 0, 80, true,
       "\u00b7 \u00b7 \u00b7 \u00b7 \u00b7\n"
       "\u00b7 B \u2190 A \u00b7\n"
       "\u00b7 \u00b7 \u00b7 \u00b7 \u00b7\n"
       "2 steps: 0 diagonal, 2 straight\n"},
      {0, 0, 0, -2, 80, true,
       "\u00b7 \u00b7 \u00b7\n"
       "\u00b7 B \u00b7\n"
       "\u00b7 \u2191 \u00b7\n"
       "\u00b7 A \u00b7\n"
       "\u00b7 \u00b7 \u00b7\n"
       "2 steps: 0 diagonal, 2 straight\n"},
      {0, 0, 0, 2, 80, false,
       ". . .\n"
       ". A .\n"
       ". | .\n"
       ". B .\n"
       ". . .\n"
       "2 steps: 0 diagonal, 2 straight\n"},
      // Diagonal, each way.
      {0, 0, 2, -2, 80, true,
       "\u00b7 \u00b7 \u00b7 \u00b7 \u00b7\n"
       "\u00b7 \u00b7 \u00b7 B \u00b7\n"
       "\u00b7 \u00b7 \u2197 \u00b7 \u00b7\n"
       "\u00b7 A \u00b7 \u00b7 \u00b7\n"
       "\u00b7 \u00b7 \u00b7 \u00b7 \u00b7\n"
       "2 steps: 2 diagonal, 0 straight\n"},
      {0, 0, 2, 2, 80, false,
       ". . . . .\n"
       ". A . . .\n"
       ". . \\ . .\n"
       ". . . B .\n"
       ". . . . .\n"
       "2 steps: 2 diagonal, 0 straight\n"},
      {0, 0, -2, 2, 80, true,
       "\u00b7 \u00b7 \u00b7 \u00b7 \u00b7\n"
       "\u00b7 \u00b7 \u00b7 A \u00b7\n"
       "\u00b7 \u00b7 \u2199 \u00b7 \u00b7\n"
       "\u00b7 B \u00b7 \u00b7 \u00b7\n"
       "\u00b7 \u00b7 \u00b7 \u00b7 \u00b7\n"
       "2 steps: 2 diagonal, 0 straight\n"},
      {0, 0, -2, -2, 80, false,
       ". . . . .\n"
       ". B . . .\n"
       ". . \\ . .\n"
       ". . . A .\n"
       ". . . . .\n"
       "2 steps: 2 diagonal, 0 straight\n"},
      // The example 3 4 -> 6 2: the path (3 , 2) is two steps up and right,
      // then one right.
      {3, 4, 6, 2, 80, true,
       "\u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7\n"
       "\u00b7 \u00b7 \u00b7 \u2192 B \u00b7\n"
       "\u00b7 \u00b7 \u2197 \u00b7 \u00b7 \u00b7\n"
       "\u00b7 A \u00b7 \u00b7 \u00b7 \u00b7\n"
       "\u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7\n"
       "3 steps: 2 diagonal, 1 straight\n"},
      {3, 4, 6, 2, 80, false,
       ". . . . . .\n"
       ". . . - B .\n"
       ". . / . . .\n"
       ". A . . . .\n"
       ". . . . . .\n"
       "3 steps: 2 diagonal, 1 straight\n"},
      // Too wide for 40 columns at 1 or 5 units a cell: 10 x 10.
      {0, 0, 100, 7, 40, true,
       "\u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 "
       "\u00b7 \u00b7 \u00b7\n"
       "\u00b7 A \u2192 \u2192 \u2192 \u2192 \u2192 \u2192 \u2192 \u2192 "
       "\u2192 B \u00b7\n"
       "\u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 "
       "\u00b7 \u00b7 \u00b7\n"
       "100 steps: 7 diagonal, 93 straight\n"
       "one cell is 10 \u00d7 10\n"},
      // 20 columns hold 10 cells: 5 x 5, and the words wrap.
      {0, 0, 30, 0, 20, false,
       ". . . . . . . . .\n"
       ". A - - - - - B .\n"
       ". . . . . . . . .\n"
       "30 steps:\n"
       "0 diagonal,\n"
       "30 straight\n"
       "one cell is 5 x 5\n"},
      // The corners of the range: 20 rows hold 12 cells of 5 x 10^8.
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 80, false,
       ". . . . . . . . . . . .\n"
       ". A . . . . . . . . . .\n"
       ". . \\ . . . . . . . . .\n"
       ". . . \\ . . . . . . . .\n"
       ". . . . \\ . . . . . . .\n"
       ". . . . . \\ . . . . . .\n"
       ". . . . . . \\ . . . . .\n"
       ". . . . . . . \\ . . . .\n"
       ". . . . . . . . \\ . . .\n"
       ". . . . . . . . . \\ . .\n"
       ". . . . . . . . . . B .\n"
       ". . . . . . . . . . . .\n"
       "4294967295 steps: 4294967295 diagonal, 0 straight\n"
       "one cell is 500000000 x 500000000\n"},
      // The other corners: 14 rows of cells of 2 x 10^8, the last diagonal
      // cell left by the first straight step.
      {INT32_MAX, INT32_MIN, INT32_MIN, 0, 80, false,
       ". . . . . . . . . . . . . . . . . . . . . . . .\n"
       ". . . . . . . . . . . . . . . . . . . . . . A .\n"
       ". . . . . . . . . . . . . . . . . . . . . / . .\n"
       ". . . . . . . . . . . . . . . . . . . . / . . .\n"
       ". . . . . . . . . . . . . . . . . . . / . . . .\n"
       ". . . . . . . . . . . . . . . . . . / . . . . .\n"
       ". . . . . . . . . . . . . . . . . / . . . . . .\n"
       ". . . . . . . . . . . . . . . . / . . . . . . .\n"
       ". . . . . . . . . . . . . . . / . . . . . . . .\n"
       ". . . . . . . . . . . . . . / . . . . . . . . .\n"
       ". . . . . . . . . . . . . / . . . . . . . . . .\n"
       ". . . . . . . . . . . . / . . . . . . . . . . .\n"
       ". B - - - - - - - - - - . . . . . . . . . . . .\n"
       ". . . . . . . . . . . . . . . . . . . . . . . .\n"
       "4294967295 steps: 2147483648 diagonal, 2147483647 straight\n"
       "one cell is 200000000 x 200000000\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(drawn(c.x1, c.y1, c.x2, c.y2, c.width, c.utf8), c.picture)
        << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2 << " in "
        << c.width << " columns";
  }
}

// However narrow the width, no line is wider; below the smallest grid the
// words stand alone.
TEST(PictureTest, NeverWiderThanGiven) {
  const int32_t paths[][4] = {{0, 0, 0, 0},
                              {0, 0, 1, 0},
                              {3, 4, 6, 2},
                              {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN}};
  for (const auto& path : paths) {
    for (int width = 1; width <= 90; ++width) {
      const std::string picture = draw_path(path, Drawing{true, width, true});
      std::size_t start = 0;
      while (start < picture.size()) {
        const std::size_t end = picture.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        int columns = 0;
        for (std::size_t i = start; i < end; ++i) {
          columns += (static_cast<unsigned char>(picture[i]) & 0xC0) != 0x80;
        }
        EXPECT_LE(columns, width) << picture;
        start = end + 1;
      }
    }
  }
  // However wide the terminal, the picture stays a bounded size.
  const int32_t far[4] = {INT32_MIN, 0, INT32_MAX, 0};
  const std::string wide = draw_path(far, Drawing{true, INT32_MAX, false});
  EXPECT_LE(wide.find('\n'), std::size_t{kMaxPictureColumns}) << wide;
  EXPECT_NE(wide.find("one cell is 20000000 x 20000000"), std::string::npos);
  // Two points one apart need four cells, seven columns; in six there is
  // no grid, and no scale puts A and B in one cell.
  EXPECT_EQ(drawn(0, 0, 1, 0, 7, false).substr(0, 24),
            ". . . .\n. A B .\n. . . .\n");
  EXPECT_EQ(drawn(0, 0, 1, 0, 6, false).find('A'), std::string::npos);
}

}  // namespace
