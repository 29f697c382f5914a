// Runs the dialogue over arbitrary bytes and checks what it writes (see
// expectations.h): against the rules of the dialogue, against a simple model
// for input made only of numbers, the fast lane against the general path
// alone, and every record format against the dialogue's reports; and the
// same input read as records of every kind (--input) likewise.
//
// The first bytes of an input choose how it is run, each choice from a byte
// of its own so that the fuzzer can vary one alone:
//   0  the size of the pieces the input is read in, and their pattern
//   1  flags: typed at a terminal, UTF-8 quotes, error and output sharing a
//      place, sources ready without a wait, a one-byte output buffer, the
//      path pictured under each report (--draw)
//   2  the input buffer's size, and where a failing output gives out
//   3  4  where the input is cut into sources (0: not cut)
//   5  the picture's width, and the output format that the formats family
//      checks when it runs alone
// The rest is what the user typed.

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue.h"
#include "expectations.h"
#include "source_filters.h"
#include "test_support.h"

namespace {

using expect::check;

constexpr std::size_t kControlBytes = 6;

// How one input is run, from its control bytes.
struct Choices {
  std::size_t max_piece = 1;
  uint32_t pattern = 1;
  bool ready = false;
  bool small_output = false;
  std::size_t capacity = 1;
  std::size_t fail_seed = 0;
  expect::Style style;
  Drawing drawing;
  std::vector<std::string_view> parts;  // the sources
  unsigned format_pick = 0;             // the output format checked alone
};

Choices choose(const uint8_t* control, std::string_view input) {
  Choices c;
  c.max_piece = std::size_t{1} << (control[0] % 13);
  c.pattern = control[0] * 2654435761u + 1;
  const uint8_t flags = control[1];
  static const bool utf8_locale =
      std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  c.style.terminal = flags & 1;
  c.style.errors.utf8 = utf8_locale && (flags & 2);
  c.style.errors.shares_output = flags & 4;
  c.ready = flags & 8;
  c.small_output = flags & 16;
  c.drawing.on = flags & 32;
  c.drawing.utf8 = c.style.errors.utf8;
  c.drawing.width = 1 + control[5];
  c.format_pick = control[5];
  c.capacity = 1 + control[2] % 7 * 1000;
  c.fail_seed = control[2];
  // Cut points, in order, as fractions of the input.
  std::size_t cuts[2] = {control[3] * input.size() / 256,
                         control[4] * input.size() / 256};
  std::sort(std::begin(cuts), std::end(cuts));
  std::size_t from = 0;
  for (int k = 0; k < 2; ++k) {
    if (control[3 + k] == 0) continue;
    c.parts.push_back(input.substr(from, cuts[k] - from));
    from = cuts[k];
  }
  c.parts.push_back(input.substr(from));
  long lines = 1;
  for (const std::string_view part : c.parts) {
    const std::string text = expect::filtered_model(part, c.style.terminal);
    lines = std::max(lines, 1 + static_cast<long>(std::count(
                                    text.begin(), text.end(), '\n')));
  }
  c.style.lines = lines;
  return c;
}

struct Run {
  int status;
  std::string out;
  std::string err;
};

// Runs the dialogue over the sources, each read in pieces of pseudo-random
// sizes. With `fail_after` set, writes to standard output fail once that
// many bytes have been written.
Run run(const Choices& c, Records records = {}, bool fast_lane = true,
        std::size_t fail_after = SIZE_MAX, Drawing drawing = {},
        InputFormat input = InputFormat::kWords) {
  auto state = std::make_shared<uint32_t>(c.pattern);
  auto unread = std::make_shared<std::size_t>(0);
  std::vector<Source> sources;
  for (const std::string_view part : c.parts) {
    *unread += part.size();
    auto next = std::make_shared<std::size_t>(0);
    Source source;
    source.read = [part, next, state, unread, max_piece = c.max_piece](
                      char* buffer, std::size_t capacity) {
      *state ^= *state << 13;
      *state ^= *state >> 17;
      *state ^= *state << 5;
      const std::size_t piece = 1 + *state % max_piece;
      const std::size_t n = std::min({piece, capacity, part.size() - *next});
      std::memcpy(buffer, part.data() + *next, n);
      *next += n;
      *unread -= n;
      return static_cast<long>(n);
    };
    source.terminal = c.style.terminal;
    // Input that never waits (a file) is read without flushing first.
    if (c.ready) source.ready = [] { return true; };
    sources.push_back(filtered(std::move(source)));
  }
  Input in(std::move(sources), c.capacity);
  Run r;
  Output out(
      [&r, fail_after](const char* d, std::size_t n) {
        if (r.out.size() + n > fail_after) {
          errno = ENOSPC;
          return false;
        }
        r.out.append(d, n);
        return true;
      },
      c.small_output ? 1 : 1 << 16);
  Output err(string_writer(r.err));
  DialogueOptions options;
  options.style = c.style.errors;
  options.records = records;
  options.fast_lane = fast_lane;
  options.drawing = drawing;
  options.input = input;
  r.status = run_dialogue(in, out, err, options);
  // Every byte is read, but those of a binary file, which is let go.
  if (fail_after == SIZE_MAX &&
      r.err.find(": binary file, not read\n") == std::string::npos) {
    check(*unread == 0, "input not read to the end", r.out);
  }
  return r;
}

// The words reading: input of numbers and words against the model, and
// the fast lane against the general path alone, the reference for it,
// which writes the same bytes, errors and status.
void check_words(const Choices& c, const Run& r) {
  std::string expected;
  int expected_status = 0;
  long expected_errors = 0;
  if (expect::model_of_input(expect::joined_sources(c.parts, c.style.terminal),
                             c.style.terminal, expected, expected_status,
                             expected_errors)) {
    check(r.out == expected, "output differs from the model", r.out);
    check(r.status == expected_status, "status differs from the model", r.err);
    // Up to the first source's 100, every error has its line.
    check(expected_errors > kDefaultMaxErrors ||
              expect::error_lines(r.err) == expected_errors,
          "error lines differ from the model", r.err);
  }

  const Run general = run(c, Records{}, false);
  check(general.out == r.out, "fast lane output differs", r.out);
  check(general.err == r.err, "fast lane errors differ", r.err);
  check(general.status == r.status, "fast lane status differs", r.err);
}

void check_formats(const Choices& c, const Run& r, bool every_format) {
  // Every record format of the same input holds the dialogue's reports, with
  // the same error lines and status, through the lane and without it: each
  // of them when every family runs, else the one the input picks.
  constexpr Format kFormats[] = {Format::kTsv, Format::kCsv, Format::kJson};
  for (const Format format : kFormats) {
    if (!every_format && format != kFormats[c.format_pick % 3]) continue;
    const Run records = run(c, Records{format, true});
    check(records.out == expect::records_of_dialogue(r.out, format),
          "records differ from the reports", records.out);
    check(records.err == r.err || c.style.errors.shares_output,
          "records' error lines differ", records.err);
    check(records.status == r.status, "records' status differs", records.err);
    const Run general_records = run(c, Records{format, true}, false);
    check(general_records.out == records.out, "fast lane records differ",
          records.out);
  }
}

// The input read as records of `input`: a dialogue of the same shape, the
// same through the lane and without it, records that hold its reports, and
// their values as an independent reading of the records has them.
void check_input(const Choices& c, InputFormat input) {
  const Run dialogue = run(c, Records{}, true, SIZE_MAX, {}, input);
  std::string text;
  for (const std::string_view part : c.parts) text += part;
  expect::check_any(dialogue.out, dialogue.err, dialogue.status, c.style, text);
  const Run general = run(c, Records{}, false, SIZE_MAX, {}, input);
  check(general.out == dialogue.out, "fast lane output differs (records)",
        dialogue.out);
  check(general.err == dialogue.err, "fast lane errors differ (records)",
        dialogue.err);
  const Run records =
      run(c, Records{Format::kCsv, true}, true, SIZE_MAX, {}, input);
  check(records.out == expect::records_of_dialogue(dialogue.out, Format::kCsv),
        "records differ from the reports (records)", records.out);
  check(records.status == dialogue.status, "records' status differs (records)",
        records.err);
  if (c.parts.size() == 1) {
    long rejected = 0;
    const auto pairs = expect::independent_records(
        expect::filtered_model(c.parts[0], c.style.terminal), input, rejected);
    if (pairs) {
      check(expect::pairs_of_csv(records.out) == *pairs,
            "values differ from an independent reading", records.out);
      check(rejected > kDefaultMaxErrors ||
                expect::error_lines(records.err) == rejected,
            "rejected records differ from an independent reading", records.err);
    }
  }
}

void check_picture(const Choices& c, const Run& r) {
  // With pictures: each lies between a report's Distance line and its two
  // empty lines, no line wider than the width given; without them the
  // output is the same.
  if (c.drawing.on) {
    const Run drawn = run(c, Records{}, true, SIZE_MAX, c.drawing);
    check(expect::without_pictures(drawn.out, c.drawing.width) == r.out,
          "output with pictures differs", drawn.out);
    check(drawn.err == r.err, "errors with pictures differ", drawn.err);
    check(drawn.status == r.status, "status with pictures differs", drawn.err);
  }
}

void check_failing(const Choices& c, const Run& r) {
  // The same input with output that fails part way: what was written is the
  // start of the full output, and the failure is the last error line.
  const std::size_t fail_after = c.fail_seed * 7 % (r.out.size() + 1);
  const Run failed = run(c, Records{}, true, fail_after);
  const std::string_view full_out = r.out;
  check(full_out.substr(0, failed.out.size()) == failed.out,
        "output before a failed write differs", failed.out);
  if (failed.out.size() < r.out.size()) {
    const std::string_view message =
        "grid-distance: cannot write output: No space left on device\n";
    const std::string_view err = failed.err;
    check(failed.status == 1, "failed write not in the exit status", err);
    check(err.size() >= message.size() &&
              err.substr(err.size() - message.size()) == message,
          "failed write not reported last", err);
  }
}

// The families of checks, each run against the dialogue's own run: one
// alone per execution when GRID_DISTANCE_FUZZ_FAMILY names it (so that a
// worker's executions are cheap and its coverage its family's), all of them
// when it is unset (the corpus replayed as a test).
enum Family : unsigned {
  kWords = 1,    // the words reading: the model and the general path
  kFormats = 2,  // each output format against the dialogue's reports
  kPicture = 4,  // --draw
  kFailing = 8,  // output that fails part way
  // Each input format: its dialogue, lane, records and values.
  kLines = 16,
  kTsv = 32,
  kCsv = 64,
  kJson = 128,
};
constexpr unsigned kNeedsDialogue = kWords | kFormats | kPicture | kFailing;
constexpr struct {
  const char* name;
  Family family;
} kFamilies[] = {{"words", kWords},     {"formats", kFormats},
                 {"picture", kPicture}, {"failing", kFailing},
                 {"lines", kLines},     {"tsv", kTsv},
                 {"csv", kCsv},         {"json", kJson}};

unsigned families_chosen() {
  const char* named = std::getenv("GRID_DISTANCE_FUZZ_FAMILY");
  if (named == nullptr || *named == '\0') return ~0u;
  for (const auto& f : kFamilies) {
    if (std::strcmp(named, f.name) == 0) return f.family;
  }
  std::fprintf(stderr,
               "GRID_DISTANCE_FUZZ_FAMILY=%s: not one of words, formats, "
               "picture, failing, lines, tsv, csv, json\n",
               named);
  std::exit(2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const unsigned families = families_chosen();
  uint8_t control[kControlBytes] = {};
  const std::size_t given = std::min(size, kControlBytes);
  std::memcpy(control, data, given);
  const std::string_view input(reinterpret_cast<const char*>(data) + given,
                               size - given);
  const Choices c = choose(control, input);

  if (families & kNeedsDialogue) {
    const Run r = run(c);
    expect::check_any(r.out, r.err, r.status, c.style);
    if (families & kWords) check_words(c, r);
    if (families & kFormats) check_formats(c, r, families == ~0u);
    if (families & kPicture) check_picture(c, r);
    if (families & kFailing) check_failing(c, r);
  }
  if (families & kLines) check_input(c, InputFormat::kLines);
  if (families & kTsv) check_input(c, InputFormat::kTsv);
  if (families & kCsv) check_input(c, InputFormat::kCsv);
  if (families & kJson) check_input(c, InputFormat::kJson);
  return 0;
}