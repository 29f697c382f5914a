#include "diagnostics.h"

#include <cstring>

#include "safe_text.h"

namespace {

constexpr std::string_view kProgram = "grid-distance: ";
// What a rejected value is not, as every error line about one says it.
constexpr std::string_view kOutsideRange =
    " is outside -2147483648 to 2147483647";
constexpr std::string_view kNotWhole =
    " is not a whole number from -2147483648 to 2147483647";

// A source's name as error lines show it: a file's name quoted where it
// needs it, as coreutils show names; the label of standard input as it is.
std::string shown_name(const Source& source, ErrorStyle style) {
  if (source.file_name) return quoted_name(source.name, style.utf8);
  return printable(source.name, style.utf8);
}

// "NAME:LINE: " for input that is not typed at a terminal, whose line is on
// the screen already.
std::string place(const Location& where, ErrorStyle style) {
  if (where.source == nullptr || where.source->terminal) return {};
  return shown_name(*where.source, style) + ":" + std::to_string(where.line) +
         ": ";
}

// "NAME:LINE:COLUMN: ", where a byte of the line is meant.
std::string place(const Location& where, long column, ErrorStyle style) {
  std::string text = place(where, style);
  if (text.empty()) return text;
  text.pop_back();
  text += std::to_string(column);
  text += ": ";
  return text;
}

// A header's columns, quoted, as many as were kept.
std::string column_list(const problem::UnknownColumns& p, ErrorStyle style) {
  std::string text;
  for (const std::string& column : p.columns) {
    if (!text.empty()) text += ", ";
    text += quoted(column, false, style.utf8);
  }
  if (p.count > p.columns.size()) {
    text += " and ";
    text += std::to_string(p.count - p.columns.size());
    text += " more";
  }
  return text;
}

// What a rejection in batch adds: which pair is skipped with the word.
// (Built by appending: g++ 12 warns wrongly about `"text" + string` in
// C++20.)
std::string skipped_pair(const Rejection& rejection, ErrorStyle style) {
  const Location& start = rejection.pair_start;
  if (start.source == nullptr) return {};
  std::string text = "; the pair";
  const Location& where = rejection.pair[rejection.rejected].where;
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

// Where the rejected word began, as an index into the pair: the rejected
// read itself, or an earlier read that it runs on from without white space
// ("12abc" read as 12, then "abc"), when that read is thrown away with it.
// In batch the whole pair is, so the word is followed back to its start
// within the pair ("1 2x 3 4" quotes "2x"). Typed at a terminal the first
// point stays when the second is asked again, so only the rejected point's
// own reads count, and a coordinate that itself goes on from an earlier
// word ("1 2-3x": -3 goes on from 2) is not quoted.
int word_start(const Rejection& rejection) {
  const CoordinateRead(&pair)[4] = rejection.pair;
  int start = rejection.rejected;
  if (rejection.pair_start.source != nullptr) {
    while (start > 0 && pair[start].joined) --start;
  } else if (start % 2 == 1 && pair[start].joined && !pair[start - 1].joined) {
    --start;
  }
  return start;
}

// A hint for a word that looks like a record of another input format: a
// CSV header or record ("name,x1,y1,x2,y2", "3;4;6;2"), or JSON.
std::string format_hint(std::string_view word) {
  if (!word.empty() && (word.front() == '{' || word.front() == '[')) {
    return " (is it --input=json?)";
  }
  if (word.find_first_of(",;") != std::string_view::npos) {
    return " (is it --input=csv?)";
  }
  return {};
}

}  // namespace

std::string rejection_message(const Rejection& rejection, ErrorStyle style) {
  const CoordinateRead& read = rejection.pair[rejection.rejected];
  std::string text;
  bool cut = false;
  for (int k = word_start(rejection); k <= rejection.rejected; ++k) {
    text += rejection.pair[k].text();
    cut |= rejection.pair[k].cut;
  }
  if (text.size() > kQuoteLimit) {
    text.resize(kQuoteLimit);
    cut = true;
  }
  const std::string_view what =
      read.status == CoordinateRead::kOutOfRange ? kOutsideRange : kNotWhole;
  std::string message =
      place(read.where, style) + quoted(text, cut, style.utf8);
  message += what;
  message += skipped_pair(rejection, style);
  if (rejection.pair_start.source != nullptr && rejection.more_words > 0) {
    message += ", and " + std::to_string(rejection.more_words) +
               (rejection.more_words == 1 ? " more word" : " more words") +
               " on the line";
  }
  if (rejection.first_of_source) message += format_hint(text);
  return message;
}

std::string record_rejected_message(const RecordRead& read, ErrorStyle style) {
  std::string text = place(read.where, style);
  std::string skipped = "; the record is skipped";
  if (const auto* p = std::get_if<problem::FieldCount>(&read.problem)) {
    text += std::to_string(p->fields);
    text += p->fields == 1 ? " field, " : " fields, ";
    text += p->due == problem::FieldCount::kHeader ? "the header has "
            : p->due == problem::FieldCount::kPair
                ? "a pair has "
                : "--columns wants at least ";
    text += std::to_string(p->wanted);
  } else if (const auto* p = std::get_if<problem::BadValue>(&read.problem)) {
    text += printable(p->name, style.utf8);
    text += ": ";
    if (p->kind == "a string") {
      // JSON's string, quoted back: it may look like a number.
      text += quoted(p->text, p->cut, style.utf8);
      text += " is a string, not a number";
    } else {
      text += p->kind.empty() ? quoted(p->text, p->cut, style.utf8) : p->kind;
      text += p->out_of_range ? kOutsideRange : kNotWhole;
    }
  } else if (const auto* p = std::get_if<problem::Missing>(&read.problem)) {
    text += quoted(p->name, false, style.utf8) + " is missing";
  } else if (const auto* p =
                 std::get_if<problem::UnclosedQuote>(&read.problem)) {
    text += p->bound == 0 ? "a quoted field is not closed before the end of "
                            "the input"
                          : "a quoted field is not closed within " +
                                std::to_string(p->bound) + " bytes";
  } else if (const auto* p = std::get_if<problem::JsonSyntax>(&read.problem)) {
    text = place(read.where, p->column, style);
    text += "not JSON: ";
    text += p->detail;
    if (p->last_line == p->first_line && p->first_line != read.where.line &&
        p->first_line != 0) {
      skipped = "; the record from line ";
      skipped += std::to_string(p->first_line);
      skipped += " is skipped";
    } else if (p->last_line > p->first_line) {
      skipped = "; lines ";
      skipped += std::to_string(p->first_line);
      skipped += " to ";
      skipped += std::to_string(p->last_line);
      skipped += " are skipped";
    }
  } else if (const auto* p = std::get_if<problem::NotObject>(&read.problem)) {
    text += "a record is a JSON object, not " + p->kind;
  } else if (const auto* p = std::get_if<problem::TooLong>(&read.problem)) {
    text += "a record is at most " + std::to_string(p->bound) + " bytes long";
  } else if (const auto* p =
                 std::get_if<problem::UnknownColumns>(&read.problem)) {
    if (p->missing.empty()) {
      text += "the header names no x1, y1, x2 and y2 and has ";
      text += std::to_string(p->count);
      text += " columns, not 4 (";
      text += column_list(*p, style);
      text += "): say which are the pair with --columns=A,B,C,D";
    } else {
      text += "the header has no column ";
      text += quoted(p->missing, false, style.utf8);
      text += " (";
      text += column_list(*p, style);
      text += ")";
    }
    // Typed at a terminal the line alone is refused (see
    // DelimitedReader::read).
    const bool typed =
        read.where.source != nullptr && read.where.source->terminal;
    skipped = typed ? "; the line is skipped" : "; none of its records is read";
  } else if (const auto* p =
                 std::get_if<problem::UnclosedArray>(&read.problem)) {
    text = place(read.where, p->column, style);
    text += "not JSON: the array is not closed";
    skipped.clear();
  }
  return text + skipped;
}

std::string ended_inside_message(const Location& end, ErrorStyle style) {
  return place(end, style) + "input ended before both points were complete";
}

std::string source_failed_message(const Source& source, int error,
                                  ErrorStyle style) {
  const char* const what = error == kInputIsOutput ? "input file is output file"
                           : error == kBinaryFile  ? "binary file, not read"
                                                   : std::strerror(error);
  return shown_name(source, style) + ": " + what;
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
}

std::string hidden_errors_message(const Source& source, long count,
                                  ErrorStyle style) {
  return shown_name(source, style) + ": " + std::to_string(count) + " more " +
         (count == 1 ? "error" : "errors") +
         " not shown; --max-errors=0 shows all";
}
