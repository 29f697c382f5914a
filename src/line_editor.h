#ifndef GRID_DISTANCE_LINE_EDITOR_H_
#define GRID_DISTANCE_LINE_EDITOR_H_

#include "input.h"

// Standard input: typed lines through a line editor (with history for the
// run) when standard input and output are both terminals and the build has
// one; otherwise plain reads.
Source standard_input();

#endif  // GRID_DISTANCE_LINE_EDITOR_H_
