#ifndef GRID_DISTANCE_PICTURE_H_
#define GRID_DISTANCE_PICTURE_H_

#include <cstdint>
#include <functional>
#include <string>

// How the path under a report is drawn (--draw): whether at all, how many
// columns the picture may take, and whether the locale is UTF-8 (arrows and
// dots) or not (plain ASCII). `columns`, when set, is asked for the width
// before each picture (the terminal's width now), in place of `width`.
struct Drawing {
  bool on = false;
  int width = 80;
  bool utf8 = false;
  std::function<int()> columns;
};

// The most rows of cells a picture has, and the most columns of text it
// takes however wide the terminal: its cost is bounded by its size.
inline constexpr int kMaxPictureRows = 20;
inline constexpr int kMaxPictureColumns = 512;

// The picture of one king's path from (x1, y1) to (x2, y2): the diagonal
// steps first, then the straight ones. x grows to the right and y downward,
// as on a screen, so the report's path (x2 - x1, y1 - y2) reads as steps
// right and up. The first point is A, the second B; every other cell the
// path passes shows the direction of the step that leaves it, and the rest
// of the grid a dot. A path too large for `drawing.width` columns and
// kMaxPictureRows rows is drawn scaled, one cell standing for k x k units
// with k the smallest of 1, 2, 5, 10, 20, 50, ... that fits. Under the grid,
// words: the number of steps of each kind, and on a line of its own the
// scale, when there is one. Every line ends
// with a line feed and is at most `drawing.width` columns wide; narrower
// than the smallest grid, the words alone. The work is bounded by the
// picture's size, whatever the coordinates.
std::string draw_path(const int32_t (&point)[4], const Drawing& drawing);

#endif  // GRID_DISTANCE_PICTURE_H_
