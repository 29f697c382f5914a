#include "dialogue.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "coordinate.h"
#include "grid.h"
#include "number_text.h"

namespace {

constexpr std::string_view kFirstPrompt =
    "Enter the first point's coordinates: ";
constexpr std::string_view kSecondPrompt =
    "\nEnter the second point's coordinates: ";
constexpr std::string_view kProgram = "grid-distance: ";

char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Quotes rejected input for an error line: printable ASCII as it is, every
// other byte (and the quote and backslash) as \xHH, so that nothing typed can
// move the cursor or change the terminal.
std::string quote(const CoordinateRead& read) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "\"";
  for (const char ch : read.text()) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      text.push_back(ch);
    } else {
      text += "\\x";
      text.push_back(kHex[c >> 4]);
      text.push_back(kHex[c & 15]);
    }
  }
  text += read.cut ? "\"..." : "\"";
  return text;
}

// One run of the dialogue: the streams, and what outlives a cycle.
class Dialogue {
 public:
  Dialogue(Input& in, Output& out, Output& err)
      : in_(in), out_(out), err_(err) {}

  int run();

 private:
  enum class Outcome { kRead, kEnded, kEndedPartway };

  Outcome read_point(std::string_view prompt, int32_t& x, int32_t& y);
  void write_report(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void report_rejected(const CoordinateRead& read);
  void complain(std::string_view message);

  Input& in_;
  Output& out_;
  Output& err_;
  bool rejected_ = false;
  // The first report writes the path in general notation; every later value
  // is a plain whole number.
  bool plain_path_ = false;
};

int Dialogue::run() {
  in_.set_wait_hook([this](std::string& prompt) {
    if (in_.shows_prompt()) {
      prompt = out_.take_partial_line();
      return !out_.failed();
    }
    return out_.flush();
  });

  bool inside_cycle = false;  // the input ended with a cycle begun
  for (;;) {
    int32_t x1, y1, x2, y2;
    const Outcome first = read_point(kFirstPrompt, x1, y1);
    if (first != Outcome::kRead) {
      inside_cycle = first == Outcome::kEndedPartway;
      break;
    }
    if (read_point(kSecondPrompt, x2, y2) != Outcome::kRead) {
      inside_cycle = true;
      break;
    }
    write_report(x1, y1, x2, y2);
    if (out_.failed()) break;
  }
  in_.set_wait_hook(nullptr);

  // The input ended or the output failed: end the open prompt line.
  if (!out_.failed()) {
    out_.write("\n");
    out_.flush();
  }
  if (out_.failed()) {
    complain(std::string("cannot write output: ") +
             std::strerror(out_.error()));
    return 1;
  }
  if (in_.error() != 0) {
    complain(std::string("cannot read input: ") + std::strerror(in_.error()));
    return 1;
  }
  if (inside_cycle) {
    complain("input ended before both points were complete");
    return 1;
  }
  return rejected_ ? 1 : 0;
}

// Writes the prompt and reads two coordinates. Rejected text is reported, the
// rest of its line discarded, and the point asked for again from the start.
// The end of input after the first coordinate ends the run partway.
Dialogue::Outcome Dialogue::read_point(std::string_view prompt, int32_t& x,
                                       int32_t& y) {
  for (;;) {
    out_.write(prompt);
    CoordinateRead read = read_coordinate(in_);
    if (read.status == CoordinateRead::kValue) {
      x = read.value;
      read = read_coordinate(in_);
      if (read.status == CoordinateRead::kValue) {
        y = read.value;
        return Outcome::kRead;
      }
      if (read.status == CoordinateRead::kEnd) return Outcome::kEndedPartway;
    }
    if (read.status == CoordinateRead::kEnd || out_.failed()) {
      return Outcome::kEnded;
    }
    report_rejected(read);
    skip_line(in_);
  }
}

void Dialogue::write_report(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const Path path = path_between(x1, y1, x2, y2);
  const auto write_path = plain_path_ ? write_whole : write_general;
  // At most about 170 bytes: four 11-character integers, two 14-character
  // path components, a 10-digit distance and the fixed text.
  char* p = out_.reserve(Output::kMaxReserve);
  p = put(p, "\nPoint 1 : (");
  p = write_integer(p, x1);
  p = put(p, " , ");
  p = write_integer(p, y1);
  p = put(p, ")\nPoint 2 : (");
  p = write_integer(p, x2);
  p = put(p, " , ");
  p = write_integer(p, y2);
  p = put(p, ")\nPath    : (");
  p = write_path(p, path.dx);
  p = put(p, " , ");
  p = write_path(p, path.dy);
  p = put(p, ")\nDistance: ");
  p = write_whole(p, path_distance(path));
  p = put(p, "\n\n\n");
  out_.commit(p);
  plain_path_ = true;
}

void Dialogue::report_rejected(const CoordinateRead& read) {
  rejected_ = true;
  if (read.status == CoordinateRead::kOutOfRange) {
    complain(quote(read) + " is outside -2147483648 to 2147483647");
  } else {
    complain(quote(read) +
             " is not a whole number from -2147483648 to 2147483647");
  }
}

// An error line on the error stream, after everything written so far, so
// that the two streams stay in order on a console.
void Dialogue::complain(std::string_view message) {
  out_.flush();
  err_.write(kProgram);
  err_.write(message);
  err_.write("\n");
  err_.flush();
}

}  // namespace

int run_dialogue(Input& in, Output& out, Output& err) {
  return Dialogue(in, out, err).run();
}
