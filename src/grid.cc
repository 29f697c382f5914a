#include "grid.h"

#include <cmath>

Path path_between(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // A difference of two 32-bit values needs 33 bits; int64_t holds it, and
  // the double it converts to holds it exactly.
  const int64_t dx = int64_t{x2} - x1;
  const int64_t dy = int64_t{y1} - y2;
  return Path{static_cast<double>(dx), static_cast<double>(dy)};
}

double path_distance(Path path) {
  // Each axis on its own: its magnitude, the root of its square. The squares
  // are never added, so this is the Chebyshev distance, not the Euclidean
  // one. For the whole components below 2^33 that a path holds, the root of
  // the rounded square, pow(pow(d, 2), 0.5), is exactly fabs(d); fabs gives
  // it without two calls to pow per axis.
  const double x = std::fabs(path.dx);
  const double y = std::fabs(path.dy);
  return x < y ? y : x;
}
