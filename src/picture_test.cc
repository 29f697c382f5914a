#include "picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string drawn(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int width,
                  bool utf8) {
  const int32_t point[4] = {x1, y1, x2, y2};
  return draw_path(point, Drawing{true, width, utf8, {}});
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
       ". A > B .\n"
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
       ". v .\n"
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
       ". . . > B .\n"
       ". . / . . .\n"
       ". A . . . .\n"
       ". . . . . .\n"
       "3 steps: 2 diagonal, 1 straight\n"},
      // Too wide for 40 columns at 1 or 5 units a cell: 10 x 10. The seven
      // diagonal steps end in the cell (1, 1) (0.7 rounds to 1), and the
      // straight ones run from there.
      {0, 0, 100, 7, 40, true,
       "\u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 "
       "\u00b7 \u00b7 \u00b7\n"
       "\u00b7 A \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 "
       "\u00b7 \u00b7 \u00b7\n"
       "\u00b7 \u00b7 \u2192 \u2192 \u2192 \u2192 \u2192 \u2192 \u2192 "
       "\u2192 \u2192 B \u00b7\n"
       "\u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 "
       "\u00b7 \u00b7 \u00b7\n"
       "100 steps: 7 diagonal, 93 straight\n"
       "one cell is 10 \u00d7 10\n"},
      // 20 columns hold 10 cells: 5 x 5, and the words wrap.
      {0, 0, 30, 0, 20, false,
       ". . . . . . . . .\n"
       ". A > > > > > B .\n"
       ". . . . . . . . .\n"
       "30 steps:\n"
       "0 diagonal,\n"
       "30 straight\n"
       "one cell is 5 x 5\n"},
      // 17 columns hold 9 cells: 5 x 5; the scale's words take 17 columns
      // (18 bytes: the sign of times is two), so they fit on one line.
      {0, 0, 30, 0, 17, true,
       "\u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7\n"
       "\u00b7 A \u2192 \u2192 \u2192 \u2192 \u2192 B \u00b7\n"
       "\u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7 \u00b7\n"
       "30 steps:\n"
       "0 diagonal,\n"
       "30 straight\n"
       "one cell is 5 \u00d7 5\n"},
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
       ". B < < < < < < < < < < . . . . . . . . . . . .\n"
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

// A picture read back: its cells (row by row) as the marks they show, and
// the lines of words under it.
struct Read {
  std::vector<std::vector<std::string>> cells;
  std::vector<std::string> words;
};

Read read_picture(const std::string& text) {
  Read read;
  std::istringstream lines(text);
  std::string line;
  static const std::string kMarks[] = {
      ".",      "\u00b7", "A",      "B",      "\u2192", "\u2190",
      "\u2191", "\u2193", "\u2197", "\u2198", "\u2199", "\u2196",
      ">",      "<",      "^",      "v",      "/",      "\\"};
  while (std::getline(lines, line)) {
    std::vector<std::string> row;
    std::istringstream marks(line);
    std::string mark;
    bool grid_line = read.words.empty() && !line.empty();
    while (marks >> mark) {
      grid_line &= std::find(std::begin(kMarks), std::end(kMarks), mark) !=
                   std::end(kMarks);
      row.push_back(mark);
    }
    if (grid_line) {
      read.cells.push_back(row);
    } else {
      read.words.push_back(line);
    }
  }
  return read;
}

// The step an arrow shows (x right, y down), in UTF-8 and ASCII.
bool arrow_step(const std::string& mark, int& x, int& y) {
  static const std::map<std::string, std::pair<int, int>> kArrows = {
      {"\u2192", {1, 0}}, {">", {1, 0}},       {"\u2190", {-1, 0}},
      {"<", {-1, 0}},     {"\u2191", {0, -1}}, {"^", {0, -1}},
      {"\u2193", {0, 1}}, {"v", {0, 1}},       {"\u2197", {1, -1}},
      {"\u2198", {1, 1}}, {"\u2199", {-1, 1}}, {"\u2196", {-1, -1}}};
  const auto found = kArrows.find(mark);
  if (found == kArrows.end()) return false;
  x = found->second.first;
  y = found->second.second;
  return true;
}

// The mark of the mirror image (x negated, y negated, or both).
std::string mirrored(const std::string& mark, bool flip_x, bool flip_y,
                     bool utf8) {
  int x = 0, y = 0;
  if (!arrow_step(mark, x, y)) {
    // "/" and "\" stand for two diagonals each in ASCII.
    if ((mark == "/" || mark == "\\") && flip_x != flip_y) {
      return mark == "/" ? "\\" : "/";
    }
    return mark;
  }
  if (flip_x) x = -x;
  if (flip_y) y = -y;
  static const std::map<std::pair<int, int>,
                        std::pair<std::string, std::string>>
      kMarks = {{{1, 0}, {"\u2192", ">"}},  {{-1, 0}, {"\u2190", "<"}},
                {{0, -1}, {"\u2191", "^"}}, {{0, 1}, {"\u2193", "v"}},
                {{1, -1}, {"\u2197", "/"}}, {{1, 1}, {"\u2198", "\\"}},
                {{-1, 1}, {"\u2199", "/"}}, {{-1, -1}, {"\u2196", "\\"}}};
  const auto& shown = kMarks.at({x, y});
  return utf8 ? shown.first : shown.second;
}

// Checks that the marked cells of a picture of the path (dx, dy) are one
// king's path from A to B: A and B at its ends, every cell between with
// exactly two neighbours on it, no 2 x 2 block of marked cells, each arrow
// pointing at the next cell, diagonal steps before straight ones; B's cell
// is the offset divided by the scale, rounded, halves away from zero; and
// the words give the counts, and the scale whenever it is not 1.
void check_path(const std::string& text, int64_t dx, int64_t dy) {
  SCOPED_TRACE(text);
  const Read read = read_picture(text);
  const int64_t ax = std::llabs(dx), ay = std::llabs(dy);
  const int64_t distance = std::max(ax, ay), diagonal = std::min(ax, ay);
  ASSERT_FALSE(read.words.empty());
  // The words as they read, however narrow lines broke them.
  std::string words;
  for (const std::string& line : read.words) {
    for (const char c : line) {
      if (c != ' ') words += c;
    }
  }
  const std::string counts =
      distance == 0
          ? "0steps:thetwopointsarethesame"
          : std::to_string(distance) + (distance == 1 ? "step:" : "steps:") +
                std::to_string(diagonal) + "diagonal," +
                std::to_string(distance - diagonal) + "straight";
  ASSERT_EQ(words.substr(0, counts.size()), counts);
  if (read.cells.empty()) return;  // too narrow for a grid
  int64_t k = 1;
  const std::size_t scale_at = words.find("onecellis");
  if (scale_at != std::string::npos) {
    k = std::stoll(words.substr(scale_at + 9));
    ASSERT_GT(k, 1);
    const std::string k_text = std::to_string(k);
    ASSERT_TRUE(words.substr(scale_at + 9) == k_text + "x" + k_text ||
                words.substr(scale_at + 9) == k_text + "\u00d7" + k_text)
        << words;
  } else {
    ASSERT_EQ(words, counts);
  }
  // The marked cells.
  const int rows = static_cast<int>(read.cells.size());
  const int columns = static_cast<int>(read.cells[0].size());
  auto mark = [&](int c, int r) -> std::string {
    if (r < 0 || r >= rows || c < 0 || c >= columns) return "";
    return read.cells[r][c];
  };
  auto marked = [&](int c, int r) {
    const std::string m = mark(c, r);
    return !m.empty() && m != "." && m != "\u00b7";
  };
  int a[2] = {-1, -1}, b[2] = {-1, -1}, count = 0;
  for (int r = 0; r < rows; ++r) {
    ASSERT_EQ(static_cast<int>(read.cells[r].size()), columns);
    for (int c = 0; c < columns; ++c) {
      if (mark(c, r) == "A") a[0] = c, a[1] = r;
      if (mark(c, r) == "B") b[0] = c, b[1] = r;
      count += marked(c, r);
      if (marked(c, r) && marked(c + 1, r) && marked(c, r + 1) &&
          marked(c + 1, r + 1)) {
        FAIL() << "a 2 x 2 block at " << c << "," << r;
      }
    }
  }
  ASSERT_GE(a[0], 0);
  if (distance == 0) {
    ASSERT_EQ(count, 1);
    return;
  }
  ASSERT_GE(b[0], 0);
  auto rounded = [k](int64_t v) {
    const int64_t m = (2 * std::llabs(v) + k) / (2 * k);
    return v < 0 ? -m : m;
  };
  ASSERT_EQ(b[0] - a[0], rounded(dx));
  ASSERT_EQ(b[1] - a[1], rounded(dy));
  // Walk from A: each cell has one way on that is not the way back.
  int c = a[0], r = a[1], from_c = -9, from_r = -9, walked = 1;
  bool straight_seen = false;
  while (!(c == b[0] && r == b[1])) {
    int next_c = 0, next_r = 0, ways = 0;
    for (int y = -1; y <= 1; ++y) {
      for (int x = -1; x <= 1; ++x) {
        if ((x || y) && marked(c + x, r + y) &&
            !(c + x == from_c && r + y == from_r)) {
          next_c = c + x, next_r = r + y, ++ways;
        }
      }
    }
    ASSERT_EQ(ways, 1) << "at " << c << "," << r;
    int x = 0, y = 0;
    if (mark(c, r) != "A") {
      const bool is_arrow = arrow_step(mark(c, r), x, y);
      if (!is_arrow) {  // ASCII diagonals tell their way by the next cell
        x = next_c - c, y = next_r - r;
        ASSERT_TRUE(x != 0 && y != 0) << mark(c, r);
        ASSERT_EQ(mark(c, r), (x == y ? "\\" : "/"));
      }
      ASSERT_EQ(next_c - c, x) << "arrow at " << c << "," << r;
      ASSERT_EQ(next_r - r, y) << "arrow at " << c << "," << r;
    }
    const bool straight = next_c == c || next_r == r;
    ASSERT_FALSE(straight_seen && !straight) << "diagonal after straight";
    straight_seen |= straight;
    from_c = c, from_r = r, c = next_c, r = next_r, ++walked;
    ASSERT_LE(walked, count);
  }
  ASSERT_EQ(walked, count) << "marked cells off the path";
}

// The table of the rules: directions x scales x offsets, at every width,
// in UTF-8 and ASCII. Each picture is one king's path (check_path) and the
// mirror image of each of its mirror images.
TEST(PictureTest, OneKingsPathTheSameFromEverySide) {
  const int64_t magnitudes[][2] = {{1, 0},
                                   {1, 1},
                                   {0, 1},
                                   {2, 1},
                                   {25, 25},
                                   {25, 24},
                                   {1, 30},
                                   {7, 30},
                                   {100, 7},
                                   {33, 1},
                                   {41, 40},
                                   {99, 3},
                                   {1000000, 1},
                                   {123457, 98765},
                                   {5, 5},
                                   {2147483647, 2147483647},
                                   {4294967295LL, 2147483648LL},
                                   {4294967295LL, 0}};
  const int64_t offsets[] = {0, 1, -1, 3, -7, 123456789, -2147483648LL};
  const int widths[] = {1, 5, 7, 9, 20, 21, 40, 41, 80, 120, 513};
  int checked = 0;
  for (const auto& m : magnitudes) {
    for (const int64_t offset : offsets) {
      for (const bool utf8 : {true, false}) {
        for (const int width : widths) {
          std::string pictures[2][2];
          bool drawable = true;
          for (const int fx : {0, 1}) {
            for (const int fy : {0, 1}) {
              const int64_t dx = fx ? -m[0] : m[0], dy = fy ? -m[1] : m[1];
              // A where the path fits the 32-bit range from it.
              int64_t x1 = offset, y1 = std::min<int64_t>(-offset, INT32_MAX);
              if (x1 + dx > INT32_MAX || x1 + dx < INT32_MIN)
                x1 = dx < 0 ? INT32_MAX : INT32_MIN;
              if (y1 + dy > INT32_MAX || y1 + dy < INT32_MIN)
                y1 = dy < 0 ? INT32_MAX : INT32_MIN;
              if (x1 + dx > INT32_MAX || x1 + dx < INT32_MIN ||
                  y1 + dy > INT32_MAX || y1 + dy < INT32_MIN) {
                drawable = false;
                continue;
              }
              const int32_t point[4] = {
                  static_cast<int32_t>(x1), static_cast<int32_t>(y1),
                  static_cast<int32_t>(x1 + dx), static_cast<int32_t>(y1 + dy)};
              pictures[fx][fy] =
                  draw_path(point, Drawing{true, width, utf8, {}});
              SCOPED_TRACE(testing::Message()
                           << dx << "," << dy << " from " << x1 << "," << y1
                           << " in " << width << (utf8 ? " UTF-8" : " ASCII"));
              check_path(pictures[fx][fy], dx, dy);
              if (testing::Test::HasFatalFailure()) return;
              ++checked;
            }
          }
          if (!drawable) continue;
          // Every mirror image of the first picture is the picture of the
          // mirrored path.
          const Read first = read_picture(pictures[0][0]);
          for (const int fx : {0, 1}) {
            for (const int fy : {0, 1}) {
              const Read other = read_picture(pictures[fx][fy]);
              ASSERT_EQ(other.words, first.words);
              ASSERT_EQ(other.cells.size(), first.cells.size());
              const std::size_t rows = first.cells.size();
              for (std::size_t r = 0; r < rows; ++r) {
                const auto& row = first.cells[fy ? rows - 1 - r : r];
                ASSERT_EQ(other.cells[r].size(), row.size());
                for (std::size_t c = 0; c < row.size(); ++c) {
                  ASSERT_EQ(
                      other.cells[r][c],
                      mirrored(row[fx ? row.size() - 1 - c : c], fx, fy, utf8))
                      << m[0] << "," << m[1] << " mirrored " << fx << fy
                      << " at " << c << "," << r << " in " << width;
                }
              }
            }
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 1000);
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
      const std::string picture =
          draw_path(path, Drawing{true, width, true, {}});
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
  const std::string wide = draw_path(far, Drawing{true, INT32_MAX, false, {}});
  EXPECT_LE(wide.find('\n'), std::size_t{kMaxPictureColumns}) << wide;
  EXPECT_NE(wide.find("one cell is 20000000 x 20000000"), std::string::npos);
  // Two points one apart need four cells, seven columns; in six there is
  // no grid, and no scale puts A and B in one cell.
  EXPECT_EQ(drawn(0, 0, 1, 0, 7, false).substr(0, 24),
            ". . . .\n. A B .\n. . . .\n");
  EXPECT_EQ(drawn(0, 0, 1, 0, 6, false).find('A'), std::string::npos);
}

}  // namespace
