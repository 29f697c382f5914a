#ifndef GRID_DISTANCE_DIAGNOSTICS_H_
#define GRID_DISTANCE_DIAGNOSTICS_H_

#include <string>
#include <string_view>

#include "coordinate.h"
#include "input.h"
#include "output.h"
#include "record_fields.h"

// How error lines are written, from what the caller knows of the streams.
struct ErrorStyle {
  // The locale is UTF-8: quotes show printable characters as typed.
  bool utf8 = false;
  // Standard error reaches the same terminal or file as standard output, so
  // an error line after an unfinished output line starts a line of its own.
  bool shares_output = false;
};

// How many error lines one source may have written before the rest are
// only counted (--max-errors).
inline constexpr long kDefaultMaxErrors = 100;

// A rejected word as an error line tells of it: the pair's coordinate
// reads so far, which of them was rejected, and in batch (where the whole
// pair is skipped) where the pair began and how many more words the rest of
// the line held, discarded with it.
struct Rejection {
  const CoordinateRead (&pair)[4];  // x1 y1 x2 y2, read up to `rejected`
  int rejected = 0;
  // Set (its source not null) when the whole pair is skipped.
  Location pair_start = {};
  long more_words = 0;
  // The first error of its source: a quote that looks like a record of
  // another format (a comma or semicolon inside, or a leading { or [) ends
  // the line with a hint of the --input that reads it.
  bool first_of_source = false;
};

// The texts of the error lines, without the program's name: each is one
// line, with places and quotes safe to show.
std::string rejection_message(const Rejection& rejection, ErrorStyle style);
std::string ended_inside_message(const Location& end, ErrorStyle style);
// A record that gave no pair (`read.status` is kRejected), skipped.
std::string record_rejected_message(const RecordRead& read, ErrorStyle style);
std::string source_failed_message(const Source& source, int error,
                                  ErrorStyle style);
std::string write_failed_message(int error);
// The line at a source's end that counts the error lines not written.
std::string hidden_errors_message(const Source& source, long count,
                                  ErrorStyle style);

// Writes "grid-distance: MESSAGE" and a line feed to `err`, which the caller
// flushes when the line must be seen: the one place where an error line is
// written. `after_open_line` says that the output sharing the place ends
// inside a line, which the error line then ends first.
void write_error_line(Output& err, std::string_view message,
                      bool after_open_line = false);

#endif  // GRID_DISTANCE_DIAGNOSTICS_H_
