#ifndef GRID_DISTANCE_DIALOGUE_H_
#define GRID_DISTANCE_DIALOGUE_H_

#include "diagnostics.h"
#include "input.h"
#include "input_formats.h"
#include "output.h"
#include "picture.h"
#include "record.h"

// How a run of the dialogue reads and writes. Each default is the plain
// dialogue over words, so a caller names only what it changes.
struct DialogueOptions {
  ErrorStyle style;
  // With a record format, `out` gets the records alone (no prompts, no
  // closing line feed); the rest is the same.
  Records records;
  // Whole plain cycles may take the fast lane, which writes the same bytes;
  // without it every cycle takes the general path.
  bool fast_lane = true;
  // With `drawing.on` each report of the dialogue gets the picture of its
  // path after its Distance line.
  Drawing drawing;
  // With a format other than words, the input is read a record at a time
  // (see input_formats.h), each giving one pair or one error line; the
  // prompts and reports are the same.
  InputFormat input = InputFormat::kWords;
  // How records are read: which columns, which separator.
  RecordOptions reading;
  // The error lines written for one source, after which its further errors
  // are only counted, and one line at its end says how many; 0 writes all.
  // Typed input at a terminal is never capped: each line there answers
  // what was just typed.
  long max_errors = kDefaultMaxErrors;
};

// Runs the console dialogue: asks for two points, reads them from `in`,
// writes their report to `out`, and asks again until the input ends or the
// output fails; then closes `out`. Rejected input is reported on `err` (in
// batch with the pair it skips: see read_point), and so are failures,
// closing included; `err` is written a block at a time, flushed before
// every read that may wait and at the end, and in order with `out` when
// both reach one place (`options.style.shares_output`). Returns the exit
// status: 0 when the input ended cleanly with nothing rejected and every
// source read, otherwise 1.
int run_dialogue(Input& in, Output& out, Output& err,
                 const DialogueOptions& options = {});

#endif  // GRID_DISTANCE_DIALOGUE_H_
