#ifndef GRID_DISTANCE_GRID_H_
#define GRID_DISTANCE_GRID_H_

#include <cstdint>

// The move from one grid point to another: `dx` is second minus first on the
// x axis, `dy` is first minus second on the y axis. Both hold whole values.
struct Path {
  double dx;
  double dy;
};

// The path from (x1, y1) to (x2, y2). The differences are taken in 64-bit
// arithmetic, so every pair of 32-bit points gives its exact path.
Path path_between(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// The number of king's moves the path takes: the larger of |dx| and |dy|.
double path_distance(Path path);

#endif  // GRID_DISTANCE_GRID_H_
