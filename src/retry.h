#ifndef GRID_DISTANCE_RETRY_H_
#define GRID_DISTANCE_RETRY_H_

#include <cerrno>

// Calls `call` until it returns anything but a failure (-1) caused by a
// signal's interruption (EINTR), and returns that: read(), write() and
// open() are restarted this way, whatever the signal's disposition.
template <typename Call>
auto retry_interrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

#endif  // GRID_DISTANCE_RETRY_H_
