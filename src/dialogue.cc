#include "dialogue.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "console.h"
#include "coordinate.h"
#include "diagnostics.h"
#include "fast_lane.h"
#include "grid.h"
#include "number_text.h"

namespace {

// Each prompt: what ends the line before it, and the text on its own line,
// which a line editor may show instead.
struct Prompt {
  std::string_view line_end;
  std::string_view text;
};
constexpr Prompt kFirstPrompt = {"", kFirstPromptText};
constexpr Prompt kSecondPrompt = {"\n", kSecondPromptText};
static_assert(kMaxPairText <= Output::kMaxReserve);

// One run of the dialogue: the streams, and what outlives a cycle.
class Dialogue {
 public:
  Dialogue(Input& in, Output& out, Output& err, const DialogueOptions& options)
      : in_(in),
        out_(out),
        err_(err),
        style_(options.style),
        records_(options.records),
        // The lane writes reports without pictures; a record format's
        // reader says when it may read the records.
        lane_(options.fast_lane && !options.drawing.on),
        drawing_(options.drawing),
        max_errors_(options.max_errors),
        records_in_(make_record_reader(options.input, options.reading)) {}

  int run();

 private:
  // How reading a point went: both coordinates read; the pair skipped for
  // rejected text (in batch); the input ended before the point or inside it.
  enum class Outcome { kRead, kSkipped, kEnded, kEndedPartway };

  Outcome read_point(const Prompt& prompt, CoordinateRead (&pair)[4], int first,
                     Location& pair_start);
  void read(CoordinateRead& read, bool locate = false);
  Outcome read_record(int32_t (&values)[4]);
  void ask(const Prompt& prompt);
  void write_pair(const int32_t (&values)[4]);
  bool run_fast_lane(fast_lane::Layout layout = {});
  // How many lines a projection hands the lane at once at most, and in all
  // where the lane may not read the records in place.
  static constexpr std::size_t kManyLines = 4096;
  static constexpr std::size_t kAllLines = SIZE_MAX;
  bool run_projected_lane(const Projection& projection, std::size_t lines);
  template <typename OnStop>
  const char* run_lane(const char* start, const char* end,
                       fast_lane::Layout layout, OnStop on_stop);
  void report_rejected(Rejection rejection);
  bool shows_error_from(const Source& source);
  void end_count();
  void note_source();
  void complain(const std::string& message);

  Input& in_;
  Output& out_;
  Output& err_;
  Console console_{out_};
  const ErrorStyle style_;
  const Records records_;
  const bool lane_;  // whole plain cycles may take the fast lane
  const Drawing drawing_;
  const long max_errors_;
  // The reader of a record format (none for words, read here).
  const std::unique_ptr<RecordReader> records_in_;
  // The records ahead, as four fields each, for the lane.
  ProjectedLines projected_;
  // Where the lane reads records in place, how many lines the next
  // projection takes: 1 after the lane took some, twice as many each time
  // it took none.
  std::size_t projected_lines_ = 1;
  // The errors of the source being read: how many lines were written, and
  // how many more only counted.
  const Source* counted_ = nullptr;
  long shown_ = 0;
  long hidden_ = 0;
  bool rejected_ = false;
  bool source_failed_ = false;  // a source could not be read
  bool read_any_ = false;       // a coordinate or rejected text has been read
  // The first report writes the path in general notation; every later value
  // is a plain whole number.
  bool plain_path_ = false;
};

int Dialogue::run() {
  // Before a wait, the prompt is shown and everything so far goes to the
  // screen.
  in_.set_wait_hook([this](const Source& source) {
    err_.flush();
    return console_.before_wait(source);
  });
  // A source that cannot be read is reported at once and skipped, as cat
  // does.
  in_.set_failure_hook([this](const Source& source, int error) {
    source_failed_ = true;
    if (counted_ != &source) end_count();
    complain(source_failed_message(source, error, style_));
  });
  // Error lines reach a place shared with the output in the order of
  // everything written there, whether or not the sharing can be told (a
  // pipe on Windows): the output's bytes wait for the error lines before
  // them.
  out_.set_earlier(&err_);

  bool inside_cycle = false;  // the input ended with a cycle begun
  CoordinateRead point[4];    // x1, y1, x2, y2
  const bool dialogue = records_.format == Format::kDialogue;
  out_.write(record_header(records_));
  while (records_in_ != nullptr) {
    if (lane_ && (plain_path_ || !dialogue) && !in_.source().terminal) {
      // The lane reads the records in place where it can; a projection
      // of their four fields hands it those it stopped at (numbers in
      // quotes, another order, a line longer than its window): one line
      // at first, as the lines after it may be the lane's again, and
      // twice as many each time the lane stops at once.
      const auto layout = records_in_->lane_layout(in_);
      if (layout) {
        const bool took = run_fast_lane(*layout);
        if (out_.failed()) break;
        projected_lines_ =
            took ? 1 : std::min(2 * projected_lines_, kManyLines);
      }
      if (const auto projection = records_in_->lane_projection(in_)) {
        const bool took = run_projected_lane(
            *projection, layout ? projected_lines_ : kAllLines);
        if (out_.failed()) break;
        if (took) continue;  // the lane may read the lines after them
      }
    }
    int32_t values[4];
    const Outcome outcome = read_record(values);
    if (outcome == Outcome::kSkipped) continue;
    if (outcome != Outcome::kRead) break;
    write_pair(values);
    if (out_.failed()) break;
  }
  while (records_in_ == nullptr) {
    if (lane_ && (plain_path_ || !dialogue) && !in_.source().terminal) {
      run_fast_lane();
      if (out_.failed()) break;
    }
    Location pair_start;
    const Outcome first = read_point(kFirstPrompt, point, 0, pair_start);
    if (first == Outcome::kSkipped) continue;
    if (first != Outcome::kRead) {
      inside_cycle = first == Outcome::kEndedPartway;
      break;
    }
    const Outcome second = read_point(kSecondPrompt, point, 2, pair_start);
    if (second == Outcome::kSkipped) continue;
    if (second != Outcome::kRead) {
      inside_cycle = true;
      break;
    }
    const int32_t values[4] = {point[0].value, point[1].value, point[2].value,
                               point[3].value};
    write_pair(values);
    if (out_.failed()) break;
  }
  in_.set_wait_hook(nullptr);
  in_.set_failure_hook(nullptr);
  console_.settle();
  end_count();

  // The input ended or the output failed: end the open prompt line, and
  // the output, whose close may still fail.
  if (!out_.failed() && dialogue) out_.write("\n");
  out_.close();
  int status = rejected_ || source_failed_ ? 1 : 0;
  if (out_.failed()) {
    complain(write_failed_message(out_.error()));
    status = 1;
  } else if (inside_cycle) {
    complain(ended_inside_message(in_.end_location(), style_));
    status = 1;
  }
  out_.set_earlier(nullptr);
  err_.flush();
  return status;
}

// Writes the prompt and reads a point's two coordinates into `pair` from
// `first` on (0 or 2). Rejected text is reported and the rest of its line
// discarded. Typed at a terminal, the point is asked for again and a first
// point already read is kept: the user sees the error and types the point
// again. Input that nobody types answers no question, so there the whole
// pair is skipped, and the caller starts again with a first point on the
// next line. The first point sets `pair_start`; the second is given it.
Dialogue::Outcome Dialogue::read_point(const Prompt& prompt,
                                       CoordinateRead (&pair)[4], int first,
                                       Location& pair_start) {
  CoordinateRead& x = pair[first];
  CoordinateRead& y = pair[first + 1];
  for (;;) {
    ask(prompt);
    read(x, first == 0);
    if (first == 0) pair_start = x.where;
    int rejected = first;
    if (x.status == CoordinateRead::kValue) {
      read(y);
      console_.settle();
      if (y.status == CoordinateRead::kValue) return Outcome::kRead;
      if (y.status == CoordinateRead::kEnd) return Outcome::kEndedPartway;
      if (out_.failed()) return Outcome::kEnded;
      rejected = first + 1;
    } else {
      console_.settle();
      if (x.status == CoordinateRead::kEnd || out_.failed()) {
        return Outcome::kEnded;
      }
    }
    if (pair[rejected].where.source->terminal) {
      report_rejected({pair, rejected});
      skip_line(in_);
      continue;
    }
    // The error line counts the words the rest of the line takes with it.
    const long more_words = skip_line(in_);
    report_rejected({pair, rejected, pair_start, more_words});
    return Outcome::kSkipped;
  }
}

// Reads one coordinate. Text at the very start of the input goes on from
// nothing, so it is never taken as joined to what came before.
void Dialogue::read(CoordinateRead& read, bool locate) {
  read_coordinate(in_, read, locate);
  note_source();
  if (!read_any_) read.joined = false;
  read_any_ |= read.status != CoordinateRead::kEnd;
}

// Reads a record for the pair: both prompts are written, the second once
// the record is read, so that the dialogue looks as when a line holds all
// four numbers. A record that gives no pair is reported and skipped.
Dialogue::Outcome Dialogue::read_record(int32_t (&values)[4]) {
  ask(kFirstPrompt);
  const RecordRead read = records_in_->read(in_);
  note_source();
  console_.settle();
  if (read.status == RecordRead::kEnd || out_.failed()) return Outcome::kEnded;
  if (read.status == RecordRead::kRejected) {
    rejected_ = true;
    if (shows_error_from(*read.where.source)) {
      complain(record_rejected_message(read, style_));
    }
    return Outcome::kSkipped;
  }
  ask(kSecondPrompt);
  console_.settle();
  std::copy(std::begin(read.values), std::end(read.values), values);
  return Outcome::kRead;
}

// Asks the console for the prompt (record formats have none).
void Dialogue::ask(const Prompt& prompt) {
  if (records_.format != Format::kDialogue) return;
  console_.ask(prompt.line_end, prompt.text);
}

// Writes the report or record of a pair. The dialogue's first report writes
// the path in general notation; every other value is a plain whole number.
void Dialogue::write_pair(const int32_t (&values)[4]) {
  const bool general_path =
      records_.format == Format::kDialogue && !plain_path_;
  char* p = out_.reserve(kMaxPairText);
  char* const end = ::write_pair(p, records_.format, values, general_path);
  plain_path_ = true;
  if (!drawing_.on || records_.format != Format::kDialogue) {
    out_.commit(end);
    return;
  }
  // The picture goes between the Distance line and the two empty lines
  // that end the report.
  static_assert(kReportFrame.end == "\n\n\n");
  out_.commit(end - 2);
  Drawing drawing = drawing_;
  if (drawing.columns) drawing.width = drawing.columns();
  out_.write(draw_path(values, drawing));
  out_.write("\n\n");
}

// Runs the fast lane over [start, end), room after room of the output,
// telling `on_stop` where each run stopped in it; returns where the last
// stopped.
template <typename OnStop>
const char* Dialogue::run_lane(const char* start, const char* end,
                               fast_lane::Layout layout, OnStop on_stop) {
  for (;;) {
    const Output::Room room = out_.room(fast_lane::kRoom);
    const fast_lane::Stop stop = fast_lane::run(
        start, end, room.begin, room.end, records_.format, layout);
    if (stop.in == start) return start;
    on_stop(stop.in);
    out_.commit(stop.out);
    read_any_ = true;
    start = stop.in;
    if (out_.failed()) return start;
  }
}

// Hands the whole plain cycles buffered at a cycle's start to the fast lane,
// which writes what this dialogue would.
bool Dialogue::run_fast_lane(fast_lane::Layout layout) {
  const char* const start = in_.cursor();
  return run_lane(start, in_.limit(), layout,
                  [this](const char* stop) { in_.skip_to(stop); }) != start;
}

// Hands the records ahead to the fast lane through their four fields, at
// most `lines` of them in all: a few lines projected at first, twice as
// many each time the lane takes them all (up to kManyLines at once), so
// that a line the lane does not take costs little projecting. Returns
// whether the lane took any.
bool Dialogue::run_projected_lane(const Projection& projection,
                                  std::size_t lines) {
  const char* const start = in_.cursor();
  for (std::size_t most = 4; lines > 0;
       most = std::min<std::size_t>(2 * most, kManyLines)) {
    projected_.project(projection, in_.cursor(), in_.limit(),
                       std::min(most, lines));
    if (projected_.lines() == 0) break;
    lines -= projected_.lines();
    const char* const stop = run_lane(
        projected_.begin(), projected_.padded_end(),
        {fast_lane::Layout::kFields, projected_.separator()},
        [this](const char* at) { in_.skip_to(projected_.input_at(at)); });
    // Every projected line taken ends at the last line feed.
    if (out_.failed() || stop + 1 != projected_.end()) break;
  }
  return in_.cursor() != start;
}

void Dialogue::report_rejected(Rejection rejection) {
  rejected_ = true;
  if (!shows_error_from(*rejection.pair[rejection.rejected].where.source)) {
    return;
  }
  rejection.first_of_source = shown_ == 1;
  complain(rejection_message(rejection, style_));
}

// Whether an error line about `source` is written, counting it: after
// max_errors_ lines from one source not typed at a terminal, the rest are
// only counted, for end_count() to tell.
bool Dialogue::shows_error_from(const Source& source) {
  if (&source != counted_) {
    end_count();
    counted_ = &source;
  }
  if (source.terminal || max_errors_ <= 0 || shown_ < max_errors_) {
    ++shown_;
    return true;
  }
  ++hidden_;
  return false;
}

// The end of the counted source: one line says how many of its errors
// were not written.
void Dialogue::end_count() {
  if (hidden_ > 0) complain(hidden_errors_message(*counted_, hidden_, style_));
  counted_ = nullptr;
  shown_ = hidden_ = 0;
}

// After each read: a source left behind has ended.
void Dialogue::note_source() {
  if (counted_ != nullptr && counted_ != &in_.source()) end_count();
}

// An error line on the error stream, after everything written so far: the
// output's pending bytes go first (its next bytes wait for the error
// stream's), so the two stay in order wherever they meet; the line starts a
// line of its own when both reach the same place. The error stream itself
// is written a block at a time: when its buffer fills, before the output's
// next write, and before a wait.
void Dialogue::complain(const std::string& message) {
  console_.settle();
  out_.flush();
  write_error_line(err_, message,
                   style_.shares_output && !out_.at_line_start());
}

}  // namespace

int run_dialogue(Input& in, Output& out, Output& err,
                 const DialogueOptions& options) {
  return Dialogue(in, out, err, options).run();
}
