#ifndef GRID_DISTANCE_DIALOGUE_H_
#define GRID_DISTANCE_DIALOGUE_H_

#include "input.h"
#include "output.h"

// Runs the console dialogue: asks for two points, reads them from `in`,
// writes their report to `out`, and asks again until the input ends or the
// output fails. Rejected input and failures are reported on `err`. Returns
// the exit status: 0 when the input ended cleanly with nothing rejected,
// otherwise 1.
int run_dialogue(Input& in, Output& out, Output& err);

#endif  // GRID_DISTANCE_DIALOGUE_H_
