#ifndef GRID_DISTANCE_DIALOGUE_H_
#define GRID_DISTANCE_DIALOGUE_H_

#include "diagnostics.h"
#include "input.h"
#include "output.h"
#include "picture.h"
#include "record.h"
#include "record_reader.h"

// Runs the console dialogue: asks for two points, reads them from `in`,
// writes their report to `out`, and asks again until the input ends or the
// output fails; then closes `out`. Rejected input is reported on `err` (in
// batch with the pair it skips: see read_point), and so are failures,
// closing included. Returns
// the exit status: 0 when the input ended cleanly with nothing rejected and
// every source read, otherwise 1. With a record format, `out` gets the
// records alone (no prompts, no closing line feed); the rest is the same.
// `fast_lane` lets whole plain cycles take the fast lane, which writes the
// same bytes; without it every cycle takes the general path. With
// `drawing.on` each report of the dialogue gets the picture of its path
// after its Distance line. With an `input` format other than words, the
// input is read a record at a time (see record_reader.h), each giving one
// pair or one error line; the prompts and reports are the same.
int run_dialogue(Input& in, Output& out, Output& err, ErrorStyle style = {},
                 Records records = {}, bool fast_lane = true,
                 Drawing drawing = {}, InputFormat input = InputFormat::kWords);

#endif  // GRID_DISTANCE_DIALOGUE_H_
