/*
 * Ties each input format to its names, help text and reader factory in one table, which the lookup
 * searches by enum value and the reader maker then calls through.
 */
#include "input_formats.h"

#include "delimited_reader.h"
#include "json_reader.h"
#include "lines_reader.h"

namespace {

// Each instantiation is a plain function whose address fits the table's `make` pointer; `Reader`
// must be constructible from the options alone.
template <typename Reader>
std::unique_ptr<RecordReader> make(const RecordOptions& options) {
  return std::make_unique<Reader>(options);
}

// DelimitedReader also takes a dialect, which the `make` signature has no room for, so the dialect
// is fixed here.
std::unique_ptr<RecordReader> make_tsv(const RecordOptions& options) {
  return std::make_unique<DelimitedReader>(
      DelimitedReader::Dialect{'\t', false}, options);
}

std::unique_ptr<RecordReader> make_csv(const RecordOptions& options) {
  return std::make_unique<DelimitedReader>(DelimitedReader::Dialect{0, true},
                                           options);
}

}  // namespace

// Row order does not affect lookup, except that row 0 is also the fallback. A new row needs the
// array size raised here and in the header.
const std::array<InputFormatInfo, 5> kInputFormats = {{
    {InputFormat::kWords,
     "words",
     {},
     "coordinates separated by white space, as above (the default)",
     nullptr},
    {InputFormat::kLines,
     "lines",
     {},
     "four coordinates on each line",
     make<LinesReader>},
    {InputFormat::kTsv,
     "tsv",
     {},
     "tab-separated values, maybe with a header naming the columns",
     make_tsv},
    {InputFormat::kCsv,
     "csv",
     {},
     "comma-separated values (RFC 4180), maybe with a header",
     make_csv},
    {InputFormat::kJson,
     "json",
     {"jsonl", "ndjson"},
     "JSON Lines: an object on each line, the members x1 y1 x2 y2",
     make<JsonReader>},
}};

const InputFormatInfo& input_format_info(InputFormat format) {
  for (const InputFormatInfo& info : kInputFormats) {
    if (info.format == format) return info;
  }
  // Reached only for a value without a row.
  return kInputFormats[0];
}

std::unique_ptr<RecordReader> make_record_reader(InputFormat format,
                                                 const RecordOptions& options) {
  const InputFormatInfo& info = input_format_info(format);
  // Null for words, so callers must test the result before reading records with it.
  return info.make != nullptr ? info.make(options) : nullptr;
}
