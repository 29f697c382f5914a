#include "json_reader.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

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
  // The deepest nesting read: the library's parser recurses once a level,
  // so a deeper value ends the parse before the stack can run out.
  static constexpr int kMaxDepth = 1000;

  Member members[4];
  const char* root = nullptr;  // set when the root is not an object
  int depth = 0;
  bool too_deep = false;  // the parse was ended at kMaxDepth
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
    too_deep = depth == kMaxDepth;
    return !too_deep && (++depth, true);
  }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    pending = -1;
    if (depth != 1) return true;
    // x1 y1 x2 y2, told by their two bytes.
    if (length == 2 && (text[0] == 'x' || text[0] == 'y') &&
        (text[1] == '1' || text[1] == '2')) {
      pending = (text[1] - '1') * 2 + (text[0] == 'y');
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

  // Fills `values` and returns true, or sets `problem` and returns false: a
  // syntax error, no object, a member missing, or a member that is not a
  // JSON number whose value is a whole number in the range.
  bool parse(std::string_view text, int32_t (&values)[4],
             RecordProblem& problem);
};

JsonReader::JsonReader() : parser_(std::make_unique<Parser>()) {}
JsonReader::~JsonReader() = default;

RecordRead JsonReader::read(Input& in) {
  for (;;) {
    if (!lines_.take(in)) return {};
    if (lines_.too_long()) {
      return lines_.too_long_record(in);
    }
    const std::string_view line = lines_.line();
    if (blank_line(line)) continue;
    RecordRead read;
    if (parser_->parse(line, read.values, read.problem)) {
      read.status = RecordRead::kPair;
    } else {
      read.status = RecordRead::kRejected;
      read.where = lines_.where(in);
    }
    return read;
  }
}

bool JsonReader::Parser::parse(std::string_view text, int32_t (&values)[4],
                               RecordProblem& problem) {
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
      problem = problem::BadValue{std::string(kPairNames[handler.pending]),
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
      detail += std::to_string(Handler::kMaxDepth);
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
    const std::string name(kPairNames[k]);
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
