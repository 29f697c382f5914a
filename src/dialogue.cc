#include "dialogue.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "coordinate.h"
#include "fast_lane.h"
#include "grid.h"
#include "number_text.h"
#include "safe_text.h"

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
constexpr std::string_view kProgram = "grid-distance: ";

// One run of the dialogue: the streams, and what outlives a cycle.
class Dialogue {
 public:
  Dialogue(Input& in, Output& out, Output& err, ErrorStyle style,
           Records records, bool lane)
      : in_(in),
        out_(out),
        err_(err),
        style_(style),
        records_(records),
        lane_(lane) {}

  int run();

 private:
  enum class Outcome { kRead, kEnded, kEndedPartway };

  Outcome read_point(const Prompt& prompt, CoordinateRead& x,
                     CoordinateRead& y);
  void ask(const Prompt& prompt);
  void settle_prompt();
  void write_pair(const CoordinateRead (&point)[4]);
  void run_fast_lane();
  void report_rejected(const CoordinateRead& read,
                       const CoordinateRead* word_start);
  std::string place(const Location& where) const;
  void complain(std::string_view message);

  Input& in_;
  Output& out_;
  Output& err_;
  const ErrorStyle style_;
  const Records records_;
  const bool lane_;  // whole plain cycles may take the fast lane
  bool rejected_ = false;
  bool source_failed_ = false;  // a source could not be read
  bool read_any_ = false;       // a coordinate or rejected text has been read
  // The first report writes the path in general notation; every later value
  // is a plain whole number.
  bool plain_path_ = false;
};

int Dialogue::run() {
  // Before a wait, everything so far goes to the screen: the prompt too,
  // unless the source draws it.
  in_.set_wait_hook([this] {
    if (!in_.shows_prompt()) settle_prompt();
    const bool flushed = out_.flush();
    // A terminal echoes the line feed that ends the line typed next.
    if (in_.source().terminal) out_.line_ended_elsewhere();
    return flushed;
  });
  // A source that cannot be read is reported at once and skipped, as cat
  // does.
  in_.set_failure_hook([this](const Source& source, int error) {
    source_failed_ = true;
    complain(printable(source.name, style_.utf8) + ": " + std::strerror(error));
  });

  bool inside_cycle = false;  // the input ended with a cycle begun
  CoordinateRead point[4];    // x1, y1, x2, y2
  const bool dialogue = records_.format == Format::kDialogue;
  out_.write(record_header(records_));
  for (;;) {
    if (lane_ && (plain_path_ || !dialogue) && !in_.source().terminal) {
      run_fast_lane();
      if (out_.failed()) break;
    }
    const Outcome first = read_point(kFirstPrompt, point[0], point[1]);
    if (first != Outcome::kRead) {
      inside_cycle = first == Outcome::kEndedPartway;
      break;
    }
    if (read_point(kSecondPrompt, point[2], point[3]) != Outcome::kRead) {
      inside_cycle = true;
      break;
    }
    write_pair(point);
    if (out_.failed()) break;
  }
  in_.set_wait_hook(nullptr);
  in_.set_failure_hook(nullptr);
  settle_prompt();

  // The input ended or the output failed: end the open prompt line.
  if (!out_.failed()) {
    if (dialogue) out_.write("\n");
    out_.flush();
  }
  if (out_.failed()) {
    complain(std::string("cannot write output: ") +
             std::strerror(out_.error()));
    return 1;
  }
  if (inside_cycle) {
    complain(place(in_.end_location()) +
             "input ended before both points were complete");
    return 1;
  }
  return rejected_ || source_failed_ ? 1 : 0;
}

// Writes the prompt and reads two coordinates. Rejected text is reported, the
// rest of its line discarded, and the point asked for again from the start.
// The end of input after the first coordinate ends the run partway.
Dialogue::Outcome Dialogue::read_point(const Prompt& prompt, CoordinateRead& x,
                                       CoordinateRead& y) {
  for (;;) {
    ask(prompt);
    CoordinateRead& first = x;
    read_coordinate(in_, first);
    // Whether `first` begins a word: text read before it belongs to a point
    // that stays, so a rejected word that began there is quoted from the
    // rejected byte only.
    const bool first_begins_word = !first.joined || !read_any_;
    read_any_ |= first.status != CoordinateRead::kEnd;
    if (first.status == CoordinateRead::kValue) {
      CoordinateRead& second = y;
      read_coordinate(in_, second);
      settle_prompt();
      if (second.status == CoordinateRead::kValue) return Outcome::kRead;
      if (second.status == CoordinateRead::kEnd) return Outcome::kEndedPartway;
      if (out_.failed()) return Outcome::kEnded;
      // The rejected text goes on from the first coordinate of this point,
      // which is thrown away with it: quote the word whole.
      report_rejected(second,
                      second.joined && first_begins_word ? &first : nullptr);
    } else {
      settle_prompt();
      if (first.status == CoordinateRead::kEnd || out_.failed()) {
        return Outcome::kEnded;
      }
      report_rejected(first, nullptr);
    }
    skip_line(in_);
  }
}

// Writes the prompt: in the dialogue, the end of the line before it at once,
// and its text through the input, which hands it to a line editor that waits
// for a line. Record formats have no prompts.
void Dialogue::ask(const Prompt& prompt) {
  if (records_.format != Format::kDialogue) return;
  out_.write(prompt.line_end);
  in_.set_prompt(prompt.text);
}

// Writes the prompt that no line editor has shown, in its place before
// anything written after it.
void Dialogue::settle_prompt() {
  out_.write(in_.prompt());
  in_.set_prompt({});
}

// Writes the report or record of a pair. The dialogue's first report writes
// the path in general notation; every other value is a plain whole number.
void Dialogue::write_pair(const CoordinateRead (&point)[4]) {
  const int32_t values[4] = {point[0].value, point[1].value, point[2].value,
                             point[3].value};
  const bool general_path =
      records_.format == Format::kDialogue && !plain_path_;
  char* p = out_.reserve(kMaxPairText);
  out_.commit(::write_pair(p, records_.format, values, general_path));
  plain_path_ = true;
}

// Hands the whole plain cycles buffered at a cycle's start to the fast lane,
// which writes what this dialogue would, room after room of the output.
void Dialogue::run_fast_lane() {
  for (;;) {
    const Output::Room room = out_.room(fast_lane::kRoom);
    const char* const start = in_.cursor();
    const fast_lane::Stop stop = fast_lane::run(start, in_.limit(), room.begin,
                                                room.end, records_.format);
    if (stop.in == start) return;
    in_.skip_to(stop.in);
    out_.commit(stop.out);
    read_any_ = true;
    if (out_.failed()) return;
  }
}

// Reports rejected text, quoted from the start of its word when that is
// given, up to kQuoteLimit bytes.
void Dialogue::report_rejected(const CoordinateRead& read,
                               const CoordinateRead* word_start) {
  rejected_ = true;
  std::string text(read.text());
  bool cut = read.cut;
  if (word_start != nullptr) {
    text.insert(0, word_start->text());
    cut |= word_start->cut;
    if (text.size() > kQuoteLimit) {
      text.resize(kQuoteLimit);
      cut = true;
    }
  }
  const std::string quote = quoted(text, cut, style_.utf8);
  if (read.status == CoordinateRead::kOutOfRange) {
    complain(place(read.where) + quote +
             " is outside -2147483648 to 2147483647");
  } else {
    complain(place(read.where) + quote +
             " is not a whole number from -2147483648 to 2147483647");
  }
}

// "NAME:LINE: " for an error about input that is not typed at a terminal.
std::string Dialogue::place(const Location& where) const {
  if (where.source == nullptr || where.source->terminal) return {};
  return printable(where.source->name, style_.utf8) + ":" +
         std::to_string(where.line) + ": ";
}

// An error line on the error stream, after everything written so far, so
// that the two streams stay in order on a console; it starts a line of its
// own when both streams reach the same place.
void Dialogue::complain(std::string_view message) {
  settle_prompt();
  out_.flush();
  if (style_.shares_output && !out_.at_line_start()) err_.write("\n");
  err_.write(kProgram);
  err_.write(message);
  err_.write("\n");
  err_.flush();
}

}  // namespace

int run_dialogue(Input& in, Output& out, Output& err, ErrorStyle style,
                 Records records, bool fast_lane) {
  return Dialogue(in, out, err, style, records, fast_lane).run();
}
