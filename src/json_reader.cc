#include "json_reader.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The deepest nesting read: the library's parser recurses once a level,
// so a deeper value ends the parse before the stack can run out.
constexpr int kMaxJsonDepth = 1000;

// A member's value: a number's text (where it stands in the line parsed in
// place, which the parse leaves as it is), or what else it was.
struct Member {
  bool found = false;
  std::string_view number;
  const char* other = nullptr;  // "a string", "true", ...: not a number
  std::string_view string;      // a string's text, where it stands
};

// Follows the reader's events: the root's kind, and the values of the
// members x1..y2 of the root object (the last, if one is given twice).
struct Handler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Handler> {
  const std::string* names = nullptr;  // the pair's four members
  Member members[4];
  const char* root = nullptr;  // set when the root is not an object
  int depth = 0;
  bool too_deep = false;  // the parse was ended at kMaxJsonDepth
  int pending = -1;       // the member of the root object whose value is next

  void value(const char* kind, std::string_view number = {},
             std::string_view string = {}) {
    if (depth == 0) {
      root = kind != nullptr ? kind : "a number";
    } else if (depth == 1 && pending >= 0) {
      Member& member = members[pending];
      member.found = true;
      member.other = kind;
      member.number = number;
      member.string = string;
    }
    pending = -1;
  }

  bool Null() { return value("null"), true; }
  bool Bool(bool b) { return value(b ? "true" : "false"), true; }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    return value(nullptr, {text, length}), true;
  }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    return value("a string", {}, {text, length}), true;
  }
  bool StartObject() {
    if (depth > 0) value("an object");
    return enter();
  }
  bool enter() {
    too_deep = depth == kMaxJsonDepth;
    return !too_deep && (++depth, true);
  }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    pending = -1;
    if (depth != 1) return true;
    // As a header's names are matched: any case, blanks around ignored.
    // The names are kept without blanks and in lower case; a key is put so
    // once, and most are told apart by their length at once.
    std::string_view key(text, length);
    if (!key.empty() &&
        (is_field_blank(key.front()) || is_field_blank(key.back()))) {
      key = trimmed(key);
    }
    char lowered[16];
    if (key.size() > sizeof lowered) return true;  // no name is that long
    for (std::size_t i = 0; i < key.size(); ++i) {
      const char c = key[i];
      lowered[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    for (int k = 0; k < 4; ++k) {
      const std::string& name = names[k];
      if (name.size() != key.size()) continue;
      std::size_t i = 0;
      while (i < key.size() && lowered[i] == name[i]) ++i;
      if (i == key.size()) pending = k;
    }
    return true;
  }
  bool EndObject(rapidjson::SizeType) { return --depth, true; }
  bool StartArray() {
    value("an array");
    return enter();
  }
  bool EndArray(rapidjson::SizeType) { return --depth, true; }
};

}  // namespace

struct JsonReader::Parser {
  rapidjson::Reader reader;
  std::string line;  // the line being parsed, changed in place

  std::string lowered[4];  // the pair's members, in lower case

  // Fills `values` and returns true, or sets `problem` and returns false: a
  // syntax error, no object, a member missing, or a member that is not a
  // JSON number whose value is a whole number in the range. `names` are the
  // pair's members as error lines name them.
  bool parse(std::string_view text, const std::string (&names)[4],
             int32_t (&values)[4], RecordProblem& problem);
};

JsonReader::JsonReader(const RecordOptions& options)
    : parser_(std::make_unique<Parser>()) {
  for (int k = 0; k < 4; ++k) {
    names_[k] = trimmed(options.columns.kind == ColumnChoice::kNames
                            ? std::string_view(options.columns.names[k])
                            : kPairNames[k]);
    // Matched in lower case (see Handler::Key), and named in error lines
    // as given.
    parser_->lowered[k] = names_[k];
    for (char& c : parser_->lowered[k]) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  projection_.kind = Projection::kJson;
  projection_.json = JsonNames(parser_->lowered);
  objects_[0] = fast_lane::objects_layout(parser_->lowered, false);
  objects_[1] = fast_lane::objects_layout(parser_->lowered, true);
}
JsonReader::~JsonReader() = default;

namespace {

bool is_json_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::size_t first_not_blank(std::string_view line, std::size_t from = 0) {
  while (from < line.size() && is_json_blank(line[from])) ++from;
  return from;
}

// Follows a value's text byte by byte to find where it ends: its brackets
// and braces outside strings. Whether the text is JSON is the parser's to
// say; this only tells how far one value goes, even over lines.
struct ValueScan {
  std::string open;  // the brackets and braces open, innermost last
  bool in_string = false;
  bool escaped = false;
  char last = 0;  // the last byte outside strings that is not a blank

  // Goes on from `from` in `text`; the end of the value (one past it), or
  // npos when it goes on past the end of `text`.
  std::size_t go_on(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
      const char c = text[i];
      if (in_string) {
        if (escaped) {
          escaped = false;
        } else if (c == '\\') {
          escaped = true;
        } else if (c == '"') {
          in_string = false;
          last = c;
        }
        continue;
      }
      if (c == '"') {
        in_string = true;
      } else if (c == '{' || c == '[') {
        open.push_back(c);
        // Deeper than the parser goes: the value ends here, and the parse
        // says so.
        if (open.size() > kMaxJsonDepth) return i + 1;
      } else if (c == '}' || c == ']') {
        if (!open.empty()) open.pop_back();
        if (open.empty()) return i + 1;
      }
      if (!is_json_blank(c)) last = c;
    }
    return std::string_view::npos;
  }

  // Whether a line that begins (after blanks) with `c` starts a new value
  // rather than going on with this one: a { or [ where no value may stand,
  // which is anywhere but after a name's colon, or in an array after its
  // bracket or a comma.
  bool starts_anew(char c) const {
    if (c != '{' && c != '[') return false;
    if (last == ':') return false;
    return open.empty() ||
           !(open.back() == '[' && (last == '[' || last == ','));
  }
};

// Where a scalar value at `from` in `line` ends: at a blank or a byte that
// cannot be in one, after at least one byte; a string at its closing quote
// (or the line's end, where a string may not go on).
std::size_t scalar_end(std::string_view line, std::size_t from) {
  if (line[from] == '"') {
    bool escaped = false;
    for (std::size_t i = from + 1; i < line.size(); ++i) {
      if (escaped) {
        escaped = false;
      } else if (line[i] == '\\') {
        escaped = true;
      } else if (line[i] == '"') {
        return i + 1;
      }
    }
    return line.size();
  }
  std::size_t i = from + 1;
  while (i < line.size() && !is_json_blank(line[i]) &&
         std::string_view(",]}[{\"").find(line[i]) == std::string_view::npos) {
    ++i;
  }
  return i;
}

bool syntax_error(const RecordRead& read) {
  return read.status == RecordRead::kRejected &&
         std::holds_alternative<problem::JsonSyntax>(read.problem);
}

// Whether the array that begins at `at` in `line` holds records: its
// first element is an object, or it is empty, or it goes on to the next
// line. Any other array ([3,4,6,2]) is one value, no record.
bool holds_records(std::string_view line, std::size_t at) {
  const std::size_t next = first_not_blank(line, at + 1);
  return next == line.size() || line[next] == '{' || line[next] == ']';
}

}  // namespace

// Whether the reader stands between values at the start of a line of the
// source being read: nothing held, no array open.
bool JsonReader::between_values(const Input& in) const {
  return pending_.empty() && !in_array_ && !line_new_source_ &&
         !(have_line_ && pos_ < line_.size()) &&
         lines_.source() == &in.source();
}

std::optional<fast_lane::Layout> JsonReader::lane_layout(
    const Input& in) const {
  if (!between_values(in)) return std::nullopt;
  // The next line's first member tells how the lines are written: with a
  // blank after the colon or not.
  if (objects_[1]) {
    const char* line = in.cursor();
    if (line != in.limit() && *line == '\n') ++line;
    const auto length = objects_[1]->key_length[0];
    if (static_cast<std::size_t>(in.limit() - line) >= length &&
        line[length - 2] == ':' && line[length - 1] == ' ') {
      return objects_[1];
    }
  }
  return objects_[0];
}

std::optional<Projection> JsonReader::lane_projection(const Input& in) const {
  if (!between_values(in)) return std::nullopt;
  return projection_;
}

// Takes the next line to read, from its start; false at the end of the
// input. A line past the record bound is rejected at once, and none is
// then held.
bool JsonReader::take_line(Input& in) {
  have_line_ = false;
  if (!lines_.take(in)) return false;
  line_new_source_ |= lines_.new_source();
  if (lines_.too_long()) {
    pending_.push_back(lines_.too_long_record(in));
    return true;
  }
  line_ = lines_.line();
  pos_ = 0;
  have_line_ = true;
  return true;
}

RecordRead JsonReader::read(Input& in) {
  for (;;) {
    if (line_new_source_) {
      line_new_source_ = false;
      if (in_array_) {
        // The array of the source before was not closed.
        in_array_ = false;
        pending_.push_front(
            rejected(problem::UnclosedArray{array_column_}, array_where_));
      }
    }
    if (!pending_.empty()) {
      RecordRead read = std::move(pending_.front());
      pending_.pop_front();
      return read;
    }
    if (!have_line_ || pos_ >= line_.size()) {
      if (take_line(in)) continue;
      if (in_array_) {
        in_array_ = false;
        return rejected(problem::UnclosedArray{array_column_}, array_where_);
      }
      return {};
    }
    pos_ = first_not_blank(line_, pos_);
    if (pos_ == line_.size()) continue;
    // Most lines are one object each (JSON Lines): parsed whole at once.
    if (pos_ == 0 && !in_array_) {
      std::size_t last = line_.size();
      while (is_json_blank(line_[last - 1])) --last;
      if (line_[0] == '{' && line_[last - 1] == '}') {
        RecordRead read = parsed(line_, {}, 0);
        if (read.status == RecordRead::kPair) {
          pos_ = line_.size();
          return read;
        }
        if (!std::holds_alternative<problem::JsonSyntax>(read.problem)) {
          pos_ = line_.size();
          read.where = lines_.where(in);
          return read;
        }
        // Not one value: read as a stream below.
      }
    }
    const char c = line_[pos_];
    if (in_array_ && (c == ',' || c == ']')) {
      in_array_ = c == ',';
      ++pos_;
      continue;
    }
    if (!in_array_ && c == '[' && holds_records(line_, pos_)) {
      in_array_ = true;
      array_where_ = lines_.where(in);
      array_column_ = static_cast<long>(pos_) + 1;
      ++pos_;
      continue;
    }
    return value(in);
  }
}

// The record of the value that starts at `pos_` in the line: read to its
// end, over lines if it goes on, and parsed.
RecordRead JsonReader::value(Input& in) {
  const Location start = lines_.where(in);
  const std::size_t from = pos_;
  ValueScan scan;
  const bool container = line_[from] == '{' || line_[from] == '[';
  std::size_t end =
      container ? scan.go_on(line_, from) : scalar_end(line_, from);
  if (end != std::string_view::npos) {
    pos_ = end;
    RecordRead read = parsed(line_.substr(from, end - from), start, from);
    if (syntax_error(read)) skip_after(in, read, start, start.line);
    return read;
  }
  // The value goes on over lines: they are gathered, a line feed between
  // each two, until it ends, a string or the source ends, the record bound
  // is passed, or a line starts a new value. The parse then says what is
  // wrong where.
  text_.assign(line_.substr(from));
  pos_ = line_.size();
  bool anew = false;  // the value was cut short by a line that starts one
  while (!scan.in_string) {
    if (text_.size() > RecordLines::kMaxRecord) {
      RecordRead read =
          rejected(problem::TooLong{RecordLines::kMaxRecord}, start);
      skip_after(in, read, start, lines_.where(in).line);
      return read;
    }
    if (!take_line(in) || !have_line_ || line_new_source_) break;
    text_ += '\n';
    const std::size_t first = first_not_blank(line_);
    if (first < line_.size() && scan.starts_anew(line_[first])) {
      // What was gathered and this line's first byte show the parser where
      // it went wrong; the line is read again from that byte.
      text_ += line_.substr(0, first + 1);
      pos_ = first;
      anew = true;
      break;
    }
    end = scan.go_on(line_, 0);
    if (end != std::string_view::npos) {
      text_ += line_.substr(0, end);
      pos_ = end;
      break;
    }
    text_ += line_;
    pos_ = line_.size();
  }
  RecordRead read = parsed(text_, start, from);
  if (!syntax_error(read)) return read;
  if (anew) {
    auto& syntax = std::get<problem::JsonSyntax>(read.problem);
    syntax.first_line = start.line;
    syntax.last_line = lines_.where(in).line - 1;
  } else {
    skip_after(in, read, start,
               start.line + std::count(text_.begin(), text_.end(), '\n'));
  }
  return read;
}

// After a syntax error in the value that began at `start`, reading goes on
// where a value can start again: at the next line that begins with { or
// [. The rest of the current line is passed over, and so are the lines
// before that one, all told in `error` when more than the first; typed
// input at a terminal goes on with the next line.
void JsonReader::skip_after(Input& in, RecordRead& error, const Location& start,
                            int64_t last) {
  if (have_line_ && !line_new_source_) {
    pos_ = line_.size();
    if (start.source != nullptr && !start.source->terminal) {
      while (take_line(in) && !line_new_source_) {
        if (!have_line_) continue;  // a line past the bound, rejected too
        const std::size_t first = first_not_blank(line_);
        if (first < line_.size() &&
            (line_[first] == '{' || line_[first] == '[')) {
          pos_ = first;
          break;
        }
        last = lines_.where(in).line;
        pos_ = line_.size();
      }
    }
  }
  if (auto* syntax = std::get_if<problem::JsonSyntax>(&error.problem)) {
    syntax->first_line = start.line;
    syntax->last_line = last;
  }
}

// The record that `text`, a value begun at `start_column` (0-based) of the
// line `start`, gives; a syntax error's place is its own line and column.
RecordRead JsonReader::parsed(std::string_view text, const Location& start,
                              std::size_t start_column) {
  RecordRead read;
  if (parser_->parse(text, names_, read.values, read.problem)) {
    read.status = RecordRead::kPair;
    return read;
  }
  read.status = RecordRead::kRejected;
  read.where = start;
  if (auto* syntax = std::get_if<problem::JsonSyntax>(&read.problem)) {
    const std::size_t at =
        std::min(static_cast<std::size_t>(syntax->column - 1), text.size());
    const std::size_t line_start = text.rfind('\n', at == 0 ? 0 : at - 1);
    if (line_start == std::string_view::npos || at == 0) {
      syntax->column = static_cast<long>(start_column + at) + 1;
    } else {
      read.where.line += std::count(text.begin(), text.begin() + at, '\n');
      syntax->column = static_cast<long>(at - line_start);
    }
  }
  return read;
}

bool JsonReader::Parser::parse(std::string_view text,
                               const std::string (&names)[4],
                               int32_t (&values)[4], RecordProblem& problem) {
  // No JSON text holds a NUL byte, and the parse below would end at one.
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) {
    problem = problem::JsonSyntax{"Invalid value", static_cast<long>(nul) + 1};
    return false;
  }
  // Parsed in place, in a copy of the line ended by a NUL byte: strings and
  // numbers are then read where they stand, so the reader never grows its
  // stack (whose first growth in RapidJSON 1.1.0 adds an offset to a null
  // pointer). The library refuses a number beyond a double's range (1e400),
  // which is valid JSON: one of the pair is then outside the pair's range;
  // any other is read again as 0, in a copy with it written so.
  std::string patched;  // the text with those numbers written 0, once needed
  Handler handler;
  rapidjson::ParseResult result;
  for (;;) {
    handler = Handler();
    handler.names = lowered;
    if (patched.empty()) {
      line.assign(text);
    } else {
      line.assign(patched);
    }
    rapidjson::InsituStringStream stream(line.data());
    result =
        reader.Parse<rapidjson::kParseInsituFlag |
                     rapidjson::kParseNumbersAsStringsFlag>(stream, handler);
    if (result.Code() != rapidjson::kParseErrorNumberTooBig) break;
    if (patched.empty()) patched.assign(text);
    const std::size_t at = result.Offset();
    std::size_t end = at;
    while (end < patched.size() &&
           std::strchr("+-.eE0123456789", patched[end]) != nullptr &&
           patched[end] != '\0') {
      ++end;
    }
    if (end == at) break;
    if (handler.depth == 1 && handler.pending >= 0) {
      const std::string_view number = text.substr(at, end - at);
      problem = problem::BadValue{names[handler.pending],
                                  std::string(number.substr(0, kQuoteLimit)),
                                  number.size() > kQuoteLimit,
                                  true,
                                  {}};
      return false;
    }
    // (Built by appending: g++ 12 warns wrongly about `"text" + string` in
    // C++20.)
    std::string zero(end - at, ' ');
    zero[0] = '0';
    patched.replace(at, end - at, zero);
  }
  if (result.IsError()) {
    std::string detail;
    if (handler.too_deep) {
      detail = "nested deeper than ";
      detail += std::to_string(kMaxJsonDepth);
      detail += " levels";
    } else {
      detail = rapidjson::GetParseError_En(result.Code());
    }
    if (!detail.empty() && detail.back() == '.') detail.pop_back();
    problem =
        // The library stops after the bracket one level too deep: that
        // bracket is the byte named.
        problem::JsonSyntax{detail, static_cast<long>(result.Offset()) +
                                        (handler.too_deep ? 0 : 1)};
    return false;
  }
  if (handler.root != nullptr) {
    problem = problem::NotObject{handler.root};
    return false;
  }
  for (int k = 0; k < 4; ++k) {
    const Member& member = handler.members[k];
    const std::string& name = names[k];
    if (!member.found) {
      problem = problem::Missing{name};
      return false;
    }
    if (member.other != nullptr) {
      const std::string_view string = member.string;
      problem =
          problem::BadValue{name, std::string(string.substr(0, kQuoteLimit)),
                            string.size() > kQuoteLimit, false, member.other};
      return false;
    }
    const std::string_view number = member.number;
    bool out_of_range = false;
    const auto value = whole_number(number, out_of_range);
    if (!value) {
      problem = problem::BadValue{name,
                                  std::string(number.substr(0, kQuoteLimit)),
                                  number.size() > kQuoteLimit,
                                  out_of_range,
                                  {}};
      return false;
    }
    values[k] = *value;
  }
  return true;
}
