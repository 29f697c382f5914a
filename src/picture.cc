#include "picture.h"

#include <algorithm>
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
  static constexpr std::string_view kAscii[] = {".", "A", "B",  ">", "<", "^",
                                                "v", "/", "\\", "/", "\\"};
  const auto k = static_cast<std::size_t>(mark);
  return utf8 ? kUtf8[k] : kAscii[k];
}

int sign(int64_t v) { return (v > 0) - (v < 0); }

// The cell of an offset from A at `k` units a cell: the offset divided by k,
// rounded to the nearest whole number, halves away from zero, so that a
// path and its mirror images fall in mirrored cells.
int64_t cell_of(int64_t offset, int64_t k) {
  const int64_t magnitude = (2 * (offset < 0 ? -offset : offset) + k) / (2 * k);
  return offset < 0 ? -magnitude : magnitude;
}

// The grid: its scale, and the cells it covers, measured from A's cell.
struct Grid {
  int64_t scale;  // units per cell, each way
  int64_t left;   // the cell of the first column
  int64_t top;    // the cell of the first row
  int columns;
  int rows;

  // The place in the cells (row by row) of the cell (column, row).
  std::size_t index(int64_t column, int64_t row) const {
    return static_cast<std::size_t>((row - top) * columns + (column - left));
  }
};

// The grid of the smallest scale of 1, 2, 5 x 10^n whose cells, with a
// margin of one around the cells of A and B (none for a single point), fit
// `max_columns` x kMaxPictureRows, with B in a cell apart from A's. False
// when no scale fits.
bool fit(int64_t dx, int64_t dy, int max_columns, Grid& grid) {
  const int margin = dx == 0 && dy == 0 ? 0 : 1;
  for (int64_t decade = 1;; decade *= 10) {
    for (const int64_t factor : {1, 2, 5}) {
      const int64_t k = decade * factor;
      const int64_t bx = cell_of(dx, k);
      const int64_t by = cell_of(dy, k);
      const int64_t columns = (bx < 0 ? -bx : bx) + 1 + 2 * margin;
      const int64_t rows = (by < 0 ? -by : by) + 1 + 2 * margin;
      const bool apart = margin == 0 || bx != 0 || by != 0;
      if (apart && columns <= max_columns && rows <= kMaxPictureRows) {
        grid = {k, std::min<int64_t>(0, bx) - margin,
                std::min<int64_t>(0, by) - margin, static_cast<int>(columns),
                static_cast<int>(rows)};
        return true;
      }
      // A scale beyond the range of two 32-bit points leaves at most two
      // cells (and the margin) per axis; if that does not fit, nothing does.
      if (k > (int64_t{1} << 33)) return false;
    }
  }
}

// Marks the cells of `length` cell steps in direction `step` from the cell
// (column, row), each with that direction (the direction in which the path
// leaves it), and moves (column, row) to the last.
void trace(int64_t& column, int64_t& row, Step step, int64_t length,
           const Grid& grid, std::vector<Mark>& cells) {
  const Mark mark = arrow(step);
  for (int64_t n = 0; n < length; ++n) {
    cells[grid.index(column, row)] = mark;
    column += step.x;
    row += step.y;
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
  const int64_t dx = int64_t{point[2]} - point[0];
  const int64_t dy = int64_t{point[3]} - point[1];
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
  if (!fit(dx, dy, (width + 1) / 2, grid)) return wrapped(words, width);
  std::vector<std::string> scale;
  if (grid.scale > 1) {
    const std::string k = std::to_string(grid.scale);
    scale = {"one cell is", k + (drawing.utf8 ? " \u00d7 " : " x ") + k};
  }

  // The path in cells, from A's: the cells of its diagonal steps run to the
  // cell of the corner, (r, r) with r the diagonal length in cells, and the
  // straight steps from there along one axis to B's cell, whose other
  // coordinate is r too (both are the diagonal length rounded alike). So the
  // cells form one king's path, and they are the cells the path passes.
  std::vector<Mark> cells(static_cast<std::size_t>(grid.columns) * grid.rows,
                          Mark::kEmpty);
  const int64_t k = grid.scale;
  const int64_t corner = cell_of(diagonal, k);
  const int64_t bx = cell_of(dx, k), by = cell_of(dy, k);
  int64_t column = 0, row = 0;
  trace(column, row, {sign(dx), sign(dy)}, corner, grid, cells);
  const int64_t straight =
      std::max(bx < 0 ? -bx : bx, by < 0 ? -by : by) - corner;
  trace(column, row, ax > ay ? Step{sign(dx), 0} : Step{0, sign(dy)}, straight,
        grid, cells);
  cells[grid.index(bx, by)] = Mark::kB;
  cells[grid.index(0, 0)] = Mark::kA;  // equal points: their cell shows A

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
