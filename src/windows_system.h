#ifndef GRID_DISTANCE_WINDOWS_SYSTEM_H_
#define GRID_DISTANCE_WINDOWS_SYSTEM_H_

// What the program does differently on Windows, whose interfaces speak
// UTF-16 where the program keeps UTF-8 (arguments, file names, the
// console's text), whose console is not a byte stream, and which tells a
// file by its volume and index. Built on Windows only.
#ifdef _WIN32

#include <optional>
#include <string>
#include <vector>

#include "output.h"
#include "source.h"

namespace windows_system {

// The arguments after the program's name, from UTF-16 to UTF-8.
std::vector<std::string> arguments(int argc, wchar_t* argv[]);

// File operands with the wildcards * and ? in their last part replaced by
// the names of the files they match, in the order of `dir /on` (the user's
// locale's collation, case ignored: accented letters among the others); a
// pattern that matches nothing stays as it is, to be reported as a missing
// file. A file found that is `output` is left out, as if the pattern had
// not matched it: cmd makes the file of `> out.csv` before the program
// starts, and *.csv would read it back. Other operands stay as they are.
std::vector<std::string> expand_wildcards(
    const std::vector<std::string>& in,
    std::optional<FileId> output = std::nullopt);

// Opens the file named `path` (UTF-8) for reading bytes as they are; -1
// with errno set on failure (ENOENT for a pattern that matched nothing).
int open_for_reading(const std::string& path);

// Whether `fd` is a console (isatty() is also true of the NUL device).
bool is_console(int fd);

// Standard input at the console: typed text as UTF-8 (Ctrl-Z ends it).
Source console_input();

// Whether the operand `name` is the console's device (CON or CONIN$, any
// case), which is read as typed input is.
bool names_console(const std::string& name);
// The console opened by its name, read as standard input is at a console;
// nothing when the program has no console.
std::optional<Source> console_operand(const std::string& name);

// Makes Ctrl-C and Ctrl-Break end the program as Windows' default handler
// does (exit status 0xC000013A), never taken for the end of the typed
// input, which a console read interrupted by them looks like.
void end_on_control_c();

// Reads `fd`'s bytes as they are, without the C runtime's text mode (which
// would end the input at a Ctrl-Z byte without a word).
void read_bytes_as_they_are(int fd);

// A writer for `fd`: on a console UTF-8 shown as characters, each line
// feed as CR LF; anything else gets the bytes as they are.
WriteFn writer(int fd);

// Whether two descriptors lead to one place: both the console, one object
// (a pipe, a file: CompareObjectHandles, from Windows 10 on), or one disk
// file.
bool same_place(int a, int b);

// Which disk file a descriptor leads to: volume serial number and file
// index. None for consoles, pipes and the NUL device.
std::optional<FileId> file_id(int fd);

// The console window's width in columns, or 0 when `fd` is no console.
int console_columns(int fd);

}  // namespace windows_system

#endif  // _WIN32
#endif  // GRID_DISTANCE_WINDOWS_SYSTEM_H_
