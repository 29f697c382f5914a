#include "picture.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// A cell of the picture: what it shows.
enum class Mark : unsigned char {
  kEmpty,
  kA,
  kB,
  kRight,
  kLeft,
  kUp,
  kDown,
  kUpRight,
  kDownRight,
  kDownLeft,
  kUpLeft,
};

// A direction of one step on the screen: x to the right, y downward.
struct Step {
  int x;
  int y;
};

Mark arrow(Step step) {
  if (step.y == 0) return step.x > 0 ? Mark::kRight : Mark::kLeft;
  if (step.x == 0) return step.y > 0 ? Mark::kDown : Mark::kUp;
  if (step.x > 0) return step.y > 0 ? Mark::kDownRight : Mark::kUpRight;
  return step.y > 0 ? Mark::kDownLeft : Mark::kUpLeft;
}

std::string_view shown(Mark mark, bool utf8) {
  static constexpr std::string_view kUtf8[] = {
      "\u00b7", "A",      "B",      "\u2192", "\u2190", "\u2191",
      "\u2193", "\u2197", "\u2198", "\u2199", "\u2196"};
  static constexpr std::string_view kAscii[] = {".", "A", "B",  "-", "-", "|",
                                                "|", "/", "\\", "/", "\\"};
  const auto k = static_cast<std::size_t>(mark);
  return utf8 ? kUtf8[k] : kAscii[k];
}

// Floor division, for the cell of a coordinate that may be negative.
int64_t floor_div(int64_t value, int64_t k) {
  const int64_t q = value / k;
  return q * k > value ? q - 1 : q;
}

int sign(int64_t v) { return (v > 0) - (v < 0); }

// The grid: which cells it covers at which scale.
struct Grid {
  int64_t scale;  // units per cell, each way
  int64_t left;   // the cell of the first column
  int64_t top;    // the cell of the first row
  int columns;
  int rows;

  // The place in the cells (row by row) of the cell that holds the point
  // (x, y), or none when the grid does not hold it.
  std::optional<std::size_t> cell_of(int64_t x, int64_t y) const {
    const int64_t column = floor_div(x, scale) - left;
    const int64_t row = floor_div(y, scale) - top;
    if (column < 0 || column >= columns || row < 0 || row >= rows) return {};
    return static_cast<std::size_t>(row * columns + column);
  }
};

// The grid of the smallest scale of 1, 2, 5 x 10^n whose cells, with a
// margin of one around the box of the two points (none for a single point),
// fit `max_columns` x kMaxPictureRows, with the two points in cells of their
// own. False when no scale fits.
bool fit(int64_t min_x, int64_t min_y, int64_t max_x, int64_t max_y,
         int max_columns, Grid& grid) {
  const int margin = min_x == max_x && min_y == max_y ? 0 : 1;
  for (int64_t decade = 1;; decade *= 10) {
    for (const int64_t factor : {1, 2, 5}) {
      const int64_t k = decade * factor;
      const int64_t left = floor_div(min_x, k) - margin;
      const int64_t top = floor_div(min_y, k) - margin;
      const int64_t columns = floor_div(max_x, k) + margin - left + 1;
      const int64_t rows = floor_div(max_y, k) + margin - top + 1;
      // Two points apart stay in cells apart, so that both show.
      const bool apart = margin == 0 ||
                         floor_div(min_x, k) != floor_div(max_x, k) ||
                         floor_div(min_y, k) != floor_div(max_y, k);
      if (apart && columns <= max_columns && rows <= kMaxPictureRows) {
        grid = {k, left, top, static_cast<int>(columns),
                static_cast<int>(rows)};
        return true;
      }
      // A scale beyond the range of two 32-bit points leaves at most two
      // cells (and the margin) per axis; if that does not fit, nothing does.
      if (k > (int64_t{1} << 33)) return false;
    }
  }
}

// The cells along a straight or diagonal run of `length` unit steps from
// (x, y) in direction `step`, each marked with that direction (the later
// mark wins: a cell shows the direction in which the path leaves it). Moves
// from cell to cell, not unit by unit, so the work is bounded by the grid.
void trace(int64_t x, int64_t y, Step step, int64_t length, const Grid& grid,
           std::vector<Mark>& cells) {
  const int64_t k = grid.scale;
  const Mark mark = arrow(step);
  auto set = [&](int64_t px, int64_t py) {
    if (const auto cell = grid.cell_of(px, py)) cells[*cell] = mark;
  };
  // Unit steps to the first coordinate of the next cell along an axis.
  auto to_next_cell = [k](int64_t v, int direction) -> int64_t {
    if (direction == 0) return INT64_MAX;
    const int64_t cell = floor_div(v, k);
    return direction > 0 ? (cell + 1) * k - v : v - (cell * k - 1);
  };
  set(x, y);
  while (length > 0) {
    const int64_t n =
        std::min({to_next_cell(x, step.x), to_next_cell(y, step.y), length});
    x += n * step.x;
    y += n * step.y;
    length -= n;
    set(x, y);
  }
}

// The columns of a text of ASCII and characters one column wide.
int columns_of(std::string_view text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// `phrases` set on lines of at most `width` columns, as many to a line as
// fit, each line ended by a line feed. A phrase wider than a line is broken
// at its blanks, and a word wider than a line is cut (only ASCII is).
std::string wrapped(const std::vector<std::string>& phrases, int width) {
  std::string out;
  std::string line;
  auto add = [&](std::string_view piece) {
    if (!line.empty() && columns_of(line) + 1 + columns_of(piece) > width) {
      out += line + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += piece;
  };
  for (std::string_view phrase : phrases) {
    if (columns_of(phrase) <= width) {
      add(phrase);
      continue;
    }
    while (!phrase.empty()) {
      const std::size_t blank = phrase.find(' ');
      std::string_view word = phrase.substr(0, blank);
      phrase.remove_prefix(blank == std::string_view::npos ? phrase.size()
                                                           : blank + 1);
      while (columns_of(word) > width) {
        add(word.substr(0, static_cast<std::size_t>(width)));
        word.remove_prefix(static_cast<std::size_t>(width));
      }
      add(word);
    }
  }
  if (!line.empty()) out += line + "\n";
  return out;
}

}  // namespace

std::string draw_path(const int32_t (&point)[4], const Drawing& drawing) {
  const int64_t x1 = point[0], y1 = point[1], x2 = point[2], y2 = point[3];
  const int64_t dx = x2 - x1, dy = y2 - y1;
  const int64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  const int64_t diagonal = std::min(ax, ay);
  const int64_t distance = std::max(ax, ay);

  // The words, in phrases that a narrow width keeps whole where it can.
  std::vector<std::string> words = {std::to_string(distance) +
                                    (distance == 1 ? " step:" : " steps:")};
  if (distance == 0) {
    words.emplace_back("the two points are the same");
  } else {
    words.push_back(std::to_string(diagonal) + " diagonal,");
    words.push_back(std::to_string(distance - diagonal) + " straight");
  }

  // Two columns a cell (its mark and a blank), the last without the blank.
  const int width = std::clamp(drawing.width, 1, kMaxPictureColumns);
  Grid grid;
  if (!fit(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
           std::max(y1, y2), (width + 1) / 2, grid)) {
    return wrapped(words, width);
  }
  std::vector<std::string> scale;
  if (grid.scale > 1) {
    const std::string k = std::to_string(grid.scale);
    scale = {"one cell is", k + (drawing.utf8 ? " \u00d7 " : " x ") + k};
  }

  std::vector<Mark> cells(static_cast<std::size_t>(grid.columns) * grid.rows,
                          Mark::kEmpty);
  const Step diagonal_step{sign(dx), sign(dy)};
  trace(x1, y1, diagonal_step, diagonal, grid, cells);
  const Step straight_step = ax > ay ? Step{sign(dx), 0} : Step{0, sign(dy)};
  trace(x1 + diagonal * diagonal_step.x, y1 + diagonal * diagonal_step.y,
        straight_step, distance - diagonal, grid, cells);
  cells[*grid.cell_of(x2, y2)] = Mark::kB;
  cells[*grid.cell_of(x1, y1)] = Mark::kA;  // equal points: their cell shows A

  std::string out;
  for (int row = 0; row < grid.rows; ++row) {
    for (int column = 0; column < grid.columns; ++column) {
      if (column > 0) out += ' ';
      out += shown(cells[static_cast<std::size_t>(row * grid.columns + column)],
                   drawing.utf8);
    }
    out += '\n';
  }
  return out + wrapped(words, width) + wrapped(scale, width);
}
