#ifndef GRID_DISTANCE_SAFE_TEXT_H_
#define GRID_DISTANCE_SAFE_TEXT_H_

#include <string>
#include <string_view>

// Text from outside (rejected input, file names) made safe to show on a
// terminal: printable ASCII as it is, and with `utf8` (a UTF-8 locale) every
// valid character (a Unicode scalar value in its shortest UTF-8 form, by
// the program's own decoding) that the locale calls printable and at least
// one column wide as typed. Every other valid character (zero-width and format
// characters such as U+200B or U+202E, C1 controls) is written as its code
// point, \u202e (or \U0001d7f7 beyond the first plane), and every other
// byte (ASCII controls; in the C locale every byte from 0x80 on; bytes that
// are no valid character) as \xHH, so that nothing shown can move the
// cursor or reorder the line.
std::string printable(std::string_view text, bool utf8);

// `text` in double quotes for an error line, with a quote written \" and a
// backslash \\ (as C and JSON write them), and the characters taken for a
// blank, a sign or a digit that are not ASCII (U+00A0, U+2212, full-width
// and mathematical digits, the digits of other scripts, ...) escaped, which
// would make a rejected word look valid. With `cut` the text went on beyond
// what is given: "..." marks that, after the last complete character.
std::string quoted(std::string_view text, bool cut, bool utf8);

// A file name for an error line, as coreutils shows names: printable(), and
// in single quotes when it is empty or holds a blank, a colon, a quote, a
// backslash or anything escaped (so 'x:1: y' does not read as a place), a
// single quote inside written '\''.
std::string quoted_name(std::string_view name, bool utf8);

// Whether the locale's character type, set from the environment, is UTF-8;
// always on Windows, where the program keeps its text in UTF-8 and turns it
// into UTF-16 at the console.
bool locale_is_utf8();

#endif  // GRID_DISTANCE_SAFE_TEXT_H_
