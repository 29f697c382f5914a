#ifndef GRID_DISTANCE_PROGRAM_H_
#define GRID_DISTANCE_PROGRAM_H_

#include <string>
#include <vector>

// The whole program over the standard streams: reads the command line, then
// writes the help or the version, or runs the dialogue over the files named
// (standard input when none). Returns the exit status: 0, 1 (see
// run_dialogue) or 2 for a wrong command line.
int run_program(const std::vector<std::string>& arguments);

#endif  // GRID_DISTANCE_PROGRAM_H_
