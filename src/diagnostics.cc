#include "diagnostics.h"

#include <cstring>

#include "safe_text.h"

namespace {

constexpr std::string_view kProgram = "grid-distance: ";

// A source's name as error lines show it: safe to show, and the empty name
// (an empty operand) as '', as coreutils show it.
std::string shown_name(const Source& source, ErrorStyle style) {
  if (source.name.empty()) return "''";
  return printable(source.name, style.utf8);
}

// "NAME:LINE: " for input that is not typed at a terminal, whose line is on
// the screen already.
std::string place(const Location& where, ErrorStyle style) {
  if (where.source == nullptr || where.source->terminal) return {};
  return shown_name(*where.source, style) + ":" + std::to_string(where.line) +
         ": ";
}

// What a rejection in batch adds: which pair is skipped with the word.
// (Built by appending: g++ 12 warns wrongly about `"text" + string` in
// C++20.)
std::string skipped_pair(const Rejection& rejection, ErrorStyle style) {
  const Location& start = rejection.pair_start;
  if (start.source == nullptr) return {};
  std::string text = "; the pair";
  const Location& where = rejection.read.where;
  if (start.source != where.source) {
    text += " from ";
    text += shown_name(*start.source, style);
    if (!start.source->terminal) {
      text += ':';
      text += std::to_string(start.line);
    }
  } else if (start.line != where.line) {
    text += " from line ";
    text += std::to_string(start.line);
  }
  text += " is skipped";
  return text;
}

}  // namespace

std::string rejection_message(const Rejection& rejection, ErrorStyle style) {
  const CoordinateRead& read = rejection.read;
  std::string text(read.text());
  bool cut = read.cut;
  if (rejection.word_start != nullptr) {
    text.insert(0, rejection.word_start->text());
    cut |= rejection.word_start->cut;
    if (text.size() > kQuoteLimit) {
      text.resize(kQuoteLimit);
      cut = true;
    }
  }
  const char* const what =
      read.status == CoordinateRead::kOutOfRange
          ? " is outside -2147483648 to 2147483647"
          : " is not a whole number from -2147483648 to 2147483647";
  return place(read.where, style) + quoted(text, cut, style.utf8) + what +
         skipped_pair(rejection, style);
}

std::string ended_inside_message(const Location& end, ErrorStyle style) {
  return place(end, style) + "input ended before both points were complete";
}

std::string source_failed_message(const Source& source, int error,
                                  ErrorStyle style) {
  return shown_name(source, style) + ": " + std::strerror(error);
}

std::string write_failed_message(int error) {
  return std::string("cannot write output: ") + std::strerror(error);
}

void write_error_line(Output& err, std::string_view message,
                      bool after_open_line) {
  if (after_open_line) err.write("\n");
  err.write(kProgram);
  err.write(message);
  err.write("\n");
  err.flush();
}
