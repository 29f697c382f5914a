#ifndef GRID_DISTANCE_INPUT_FORMATS_H_
#define GRID_DISTANCE_INPUT_FORMATS_H_

#include <array>
#include <memory>
#include <string_view>

#include "record_reader.h"

// How the input is read: `words`, the dialogue's free stream of numbers
// (see coordinate.h), or records, a pair to each (record_reader.h).
enum class InputFormat { kWords, kLines, kTsv, kCsv, kJson };

// One input format: its name on the command line (and other names it
// answers to), its line in --help, and how its reader is made (none for
// words, which the dialogue reads itself). Adding a format is a reader's
// unit and a row of kInputFormats.
struct InputFormatInfo {
  InputFormat format;
  std::string_view name;
  std::array<std::string_view, 2> other_names;  // empty where unused
  std::string_view help;
  std::unique_ptr<RecordReader> (*make)(const RecordOptions&);
};

// Every input format, in the order --help lists them; words first, the
// default.
extern const std::array<InputFormatInfo, 5> kInputFormats;

const InputFormatInfo& input_format_info(InputFormat format);

// The reader of a record format; none for words.
std::unique_ptr<RecordReader> make_record_reader(
    InputFormat format, const RecordOptions& options = {});

#endif  // GRID_DISTANCE_INPUT_FORMATS_H_
