#ifndef GRID_DISTANCE_NUMBER_TEXT_H_
#define GRID_DISTANCE_NUMBER_TEXT_H_

#include <cstddef>
#include <cstdint>

// How whole values are written in the report. Each function writes into `out`,
// which must have room for kMaxNumberText bytes, and returns the end.
inline constexpr std::size_t kMaxNumberText = 24;

// A plain decimal integer: "-5", "4294967295".
char* write_integer(char* out, int64_t value);

// A whole value (magnitude below 2^53) as a plain decimal integer, the way
// fixed notation with no decimals writes it.
char* write_whole(char* out, double value);

// A whole value (magnitude below 2^53) in general notation with six
// significant digits: below 10^6 as an integer ("-5"); from 10^6 on as a
// mantissa rounded half away from zero, trailing zeros dropped, and a signed
// three-digit exponent ("1e+006", "-2.14748e+009").
char* write_general(char* out, double value);

#endif  // GRID_DISTANCE_NUMBER_TEXT_H_
