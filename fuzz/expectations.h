#ifndef GRID_DISTANCE_FUZZ_EXPECTATIONS_H_
#define GRID_DISTANCE_FUZZ_EXPECTATIONS_H_

// What the fuzz target expects of any run of the dialogue: the shape of its
// output and error lines, an independent model of the output for input made
// only of numbers, and the records that a dialogue's reports stand for.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialogue.h"

namespace expect {

constexpr std::string_view kFirst = "Enter the first point's coordinates: ";
constexpr std::string_view kSecond = "\nEnter the second point's coordinates: ";

[[noreturn]] inline void fail(const char* what, std::string_view near) {
  std::fprintf(stderr, "property failed: %s near \"%.*s\"\n", what,
               static_cast<int>(std::min<std::size_t>(near.size(), 200)),
               near.data());
  std::abort();
}

inline void check(bool ok, const char* what, std::string_view near) {
  if (!ok) fail(what, near);
}

inline bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads a canonical decimal integer (no plus, no leading zero, no -0).
inline bool take_integer(std::string_view& s, int64_t& value) {
  std::size_t i = 0;
  const bool negative = i < s.size() && s[i] == '-';
  if (negative) ++i;
  const std::size_t first = i;
  while (i < s.size() && is_digit(s[i]) && i - first < 19) ++i;
  if (i == first) return false;
  if (s[first] == '0' && (i - first > 1 || negative)) return false;
  value = 0;
  for (std::size_t k = first; k < i; ++k) value = value * 10 + (s[k] - '0');
  if (negative) value = -value;
  s.remove_prefix(i);
  return true;
}

inline bool take(std::string_view& s, std::string_view text) {
  if (s.substr(0, text.size()) != text) return false;
  s.remove_prefix(text.size());
  return true;
}

// General notation with six significant digits, worked out on the decimal
// digits: the seventh digit decides the rounding (ties away from zero).
inline std::string general_model(int64_t v) {
  if (v > -1000000 && v < 1000000) return std::to_string(v);
  std::string digits = std::to_string(v < 0 ? -v : v);
  int exponent = static_cast<int>(digits.size()) - 1;
  std::string kept = digits.substr(0, 6);
  if (digits[6] >= '5') {
    int k = 5;
    while (k >= 0 && kept[k] == '9') kept[k--] = '0';
    if (k < 0) {
      kept = "100000";
      ++exponent;
    } else {
      ++kept[k];
    }
  }
  while (kept.size() > 1 && kept.back() == '0') kept.pop_back();
  std::string text = v < 0 ? "-" : "";
  text += kept.substr(0, 1);
  if (kept.size() > 1) text += "." + kept.substr(1);
  char exp[8];
  std::snprintf(exp, sizeof exp, "e+%03d", exponent);
  return text + exp;
}

inline std::string report_model(const int64_t p[4], bool first) {
  const int64_t dx = p[2] - p[0], dy = p[1] - p[3];
  const int64_t distance = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  auto path = [first](int64_t v) {
    return first ? general_model(v) : std::to_string(v);
  };
  return "\nPoint 1 : (" + std::to_string(p[0]) + " , " + std::to_string(p[1]) +
         ")\nPoint 2 : (" + std::to_string(p[2]) + " , " +
         std::to_string(p[3]) + ")\nPath    : (" + path(dx) + " , " + path(dy) +
         ")\nDistance: " + std::to_string(distance) + "\n\n\n";
}

// Whether an error line shows only what cannot move the cursor or reorder the
// line: printable ASCII, and with `utf8` printable characters at least one
// column wide.
inline bool safe_line(std::string_view line, bool utf8) {
  std::size_t i = 0;
  while (i < line.size()) {
    const auto c = static_cast<unsigned char>(line[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7f) return false;
      ++i;
      continue;
    }
    if (!utf8) return false;
    std::mbstate_t state{};
    wchar_t wc;
    const std::size_t n =
        std::mbrtowc(&wc, line.data() + i, line.size() - i, &state);
    if (n == 0 || n > line.size() - i) return false;
    if (!std::iswprint(static_cast<std::wint_t>(wc))) return false;
#if defined(__unix__) || defined(__APPLE__)
    if (wcwidth(wc) < 1) return false;
#endif
    i += n;
  }
  return true;
}

// What a run knows of its input's place.
struct Style {
  ErrorStyle errors;
  bool terminal;
  long lines;  // the most any source has
};

// Checks the shape of any run: prompts, well-formed reports whose figures
// agree with their points, the closing line feed, the error lines (safe to
// show, placed on a line of the input unless typed at a terminal), and the
// exit status.
// `input` (for records) is what was read: a header's field names, which
// error lines start with at a terminal, may look like a place or a count
// when the input has the source's name in it (written with quotes, maybe).
inline void check_any(std::string_view out, std::string_view err, int status,
                      const Style& style, std::string_view input = {}) {
  std::string_view s = out;
  bool first_report = true;
  bool inside = false;
  for (;;) {
    if (take(s, kFirst)) {
      // Only input that nobody types skips a pair begun (after an error).
      check(!inside || (!style.terminal && !err.empty()),
            "first prompt inside a cycle", s);
      inside = false;
      continue;
    }
    if (take(s, kSecond)) {
      inside = true;
      continue;
    }
    if (s == "\n") break;
    check(inside, "report without both prompts", s);
    int64_t p[4] = {};
    std::string_view r = s;
    check(take(r, "\nPoint 1 : (") && take_integer(r, p[0]) && take(r, " , ") &&
              take_integer(r, p[1]) && take(r, ")\nPoint 2 : (") &&
              take_integer(r, p[2]) && take(r, " , ") && take_integer(r, p[3]),
          "malformed Point lines", s);
    for (const int64_t v : p) {
      check(v >= INT32_MIN && v <= INT32_MAX, "point out of range", s);
    }
    const std::string expected = report_model(p, first_report);
    check(s.substr(0, expected.size()) == expected, "wrong report", s);
    s.remove_prefix(expected.size());
    first_report = false;
    inside = false;
  }
  // Error lines: each names the program, is one line, and is escaped.
  std::string_view e = err;
  while (!e.empty()) {
    // Sharing a screen with the output, a line may first end the prompt's.
    if (style.errors.shares_output) take(e, "\n");
    check(take(e, "grid-distance: "), "error line without program name", e);
    const std::size_t end = e.find('\n');
    check(end != std::string_view::npos, "unfinished error line", e);
    std::string_view line = e.substr(0, end);
    check(safe_line(line, style.errors.utf8), "unescaped byte in error line",
          line);
    int64_t hidden = 0;
    // At a terminal an error line about a record starts with the name a
    // header gave the field (no place comes first), which may be anything
    // the input holds, the source's name and a number too.
    const bool named_by_header =
        style.terminal &&
        input.find("(standard input)") != std::string_view::npos &&
        line.substr(0, 16) == "(standard input)";
    if (named_by_header) {
    } else if (take(line, "cannot write output: ")) {
    } else if (line == "(standard input): binary file, not read") {
      check(!style.terminal, "typed input taken for a binary file", line);
    } else if (take(line, "(standard input): ") && take_integer(line, hidden)) {
      // The count of a source's error lines beyond the first 100.
      check(!style.terminal && hidden >= 1 &&
                line == (hidden == 1 ? " more error not shown; --max-errors=0 "
                                       "shows all"
                                     : " more errors not shown; "
                                       "--max-errors=0 shows all"),
            "malformed count of errors not shown", line);
    } else {
      // A place is the name, a line number and ": " (a header's name can
      // begin like a name: "(standard input):y2").
      std::string_view after = line;
      int64_t number = 0;
      // A JSON syntax error adds its column.
      int64_t column = 0;
      const bool placed = take(after, "(standard input):") &&
                          take_integer(after, number) &&
                          (take(after, ": ") ||
                           (take(after, ":") && take_integer(after, column) &&
                            column >= 1 && take(after, ": ")));
      check(placed != style.terminal, "error line placed wrongly", line);
      if (placed) {
        check(number >= 1 && number <= style.lines, "line out of range", line);
      } else if (!style.terminal) {
        check(false, "malformed place", line);
      }
    }
    e.remove_prefix(end + 1);
  }
  check(status == (err.empty() ? 0 : 1), "exit status disagrees with errors",
        err);
  check(!inside || !err.empty(), "input ended inside a cycle silently", out);
}

// The records in `format` that the reports of a dialogue's output stand for
// (its shape already checked by check_any), with the header line.
inline std::string records_of_dialogue(std::string_view s, Format format) {
  static constexpr const char* kKeys[] = {"x1",     "y1",     "x2",      "y2",
                                          "path_x", "path_y", "distance"};
  const char separator = format == Format::kTsv ? '\t' : ',';
  std::string records;
  if (format != Format::kJson) {
    for (const char* key : kKeys) records += std::string(key) + separator;
    records.back() = '\n';
  }
  for (;;) {
    const std::size_t at = s.find("\nPoint 1 : (");
    if (at == std::string_view::npos) return records;
    s.remove_prefix(at);
    int64_t p[4] = {};
    take(s, "\nPoint 1 : (");
    take_integer(s, p[0]);
    take(s, " , ");
    take_integer(s, p[1]);
    take(s, ")\nPoint 2 : (");
    take_integer(s, p[2]);
    take(s, " , ");
    take_integer(s, p[3]);
    const int64_t dx = p[2] - p[0], dy = p[1] - p[3];
    const int64_t distance = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    const int64_t values[] = {p[0], p[1], p[2], p[3], dx, dy, distance};
    for (int k = 0; k < 7; ++k) {
      if (format == Format::kJson) {
        records += std::string(k == 0 ? "{\"" : ",\"") + kKeys[k] + "\":";
      } else if (k > 0) {
        records += separator;
      }
      records += std::to_string(values[k]);
    }
    records += format == Format::kJson ? "}\n" : "\n";
  }
}

inline void append_utf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A whole UTF-16 text (after its mark) as UTF-8: surrogate pairs joined,
// a lone surrogate as its own three bytes, an odd last byte as U+FFFD.
inline std::string utf16_model(std::string_view s, bool big_endian) {
  std::vector<uint32_t> units;
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    const auto a = static_cast<unsigned char>(s[i]);
    const auto b = static_cast<unsigned char>(s[i + 1]);
    units.push_back(big_endian ? a << 8 | b : b << 8 | a);
  }
  std::string out;
  for (std::size_t k = 0; k < units.size(); ++k) {
    const uint32_t u = units[k];
    const bool high = u >= 0xD800 && u <= 0xDBFF;
    if (high && k + 1 < units.size() && units[k + 1] >= 0xDC00 &&
        units[k + 1] <= 0xDFFF) {
      append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[++k] - 0xDC00));
    } else {
      append_utf8(out, u);
    }
  }
  if (s.size() % 2 == 1) append_utf8(out, 0xFFFD);
  return out;
}

// What one source gives the reader: UTF-16 decoded (not typed at a
// terminal), a UTF-8 byte-order mark at its start dropped, CR LF and a lone
// CR as a line feed, and a line feed after a last line that has none.
inline std::string filtered_model(std::string_view part, bool terminal) {
  std::string text(part);
  if (!terminal &&
      (part.substr(0, 2) == "\xff\xfe" || part.substr(0, 2) == "\xfe\xff")) {
    text = utf16_model(part.substr(2), part[0] == '\xfe');
  }
  if (text.substr(0, 3) == "\xef\xbb\xbf") text.erase(0, 3);
  std::string lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      lines += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      lines += text[i];
    }
  }
  if (!lines.empty() && lines.back() != '\n') lines += '\n';
  return lines;
}

// The stream that sources cut from one input make, each filtered.
inline std::string joined_sources(const std::vector<std::string_view>& parts,
                                  bool terminal) {
  std::string joined;
  for (const std::string_view part : parts) {
    joined += filtered_model(part, terminal);
  }
  return joined;
}

// How many error lines `err` holds.
inline long error_lines(std::string_view err) {
  long lines = 0;
  constexpr std::string_view kName = "grid-distance: ";
  for (std::size_t at = 0; at < err.size();) {
    lines += err.substr(at, kName.size()) == kName;
    const std::size_t end = err.find('\n', at);
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return lines;
}

// The exact output and status for input of white space, numbers and other
// words, on its own rules: a word is a number when it is an optional sign
// and digits in range, ended by white space, the end, or a sign that begins
// the next word; any other word is rejected whole. Not typed at a
// terminal, a rejected word skips the pair it is in and the rest of its
// line. `errors` is how many error lines the run writes. False where the
// model does not say: rejected text at a terminal (asked again), and input
// holding a NUL byte (which may make a source a binary file).
inline bool model_of_input(std::string_view in, bool terminal, std::string& out,
                           int& status, long& errors) {
  if (in.find('\0') != std::string_view::npos) return false;
  out.clear();
  errors = 0;
  std::vector<int64_t> pair;
  bool first_report = true;
  std::size_t i = 0;
  while (true) {
    while (i < in.size() && is_space(in[i])) ++i;
    if (pair.empty()) out += kFirst;
    if (i == in.size()) break;
    const bool negative = in[i] == '-';
    if (in[i] == '+' || in[i] == '-') ++i;
    int64_t value = 0;
    const std::size_t digits = i;
    while (i < in.size() && is_digit(in[i])) {
      if (value <= (int64_t{1} << 31)) value = value * 10 + (in[i] - '0');
      ++i;
    }
    value = negative ? -value : value;
    const bool in_range = value >= INT32_MIN && value <= INT32_MAX;
    const bool ends = i == in.size() || is_space(in[i]) ||
                      (in_range && (in[i] == '+' || in[i] == '-'));
    if (i == digits || !ends || !in_range) {
      if (terminal) return false;
      while (i < in.size() && in[i] != '\n') ++i;
      ++errors;
      pair.clear();
      continue;
    }
    pair.push_back(value);
    if (pair.size() == 2) out += kSecond;
    if (pair.size() == 4) {
      out += report_model(pair.data(), first_report);
      first_report = false;
      pair.clear();
    }
  }
  out += "\n";
  if (!pair.empty()) ++errors;  // the input ended inside a pair
  status = errors == 0 ? 0 : 1;
  return true;
}

// A field's value read on its own terms, apart from the program's readers:
// blanks (spaces and tabs) around it dropped, a sign (only - in JSON), digits
// with a point among or after them (JSON: a digit on both sides), and an
// exponent; its value from the C library's strtod where it has at most 15
// significant digits (a double then tells a whole number from any other).
// Nothing when it is no whole number in range; `unsure` when this reading
// cannot tell (text JSON does not allow, an exponent of more than three
// digits).
inline std::optional<int64_t> independent_value(std::string_view t, bool json,
                                                bool& unsure) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!t.empty() && blank(t.front())) t.remove_prefix(1);
  while (!t.empty() && blank(t.back())) t.remove_suffix(1);
  const auto not_json = [&] {
    if (json) unsure = true;
    return std::nullopt;
  };
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
    if (json && t[i] == '+') return not_json();
    ++i;
  }
  const std::size_t first = i;
  while (i < t.size() && is_digit(t[i])) ++i;
  // JSON writes no leading zero (but 0 itself).
  if (json && i - first > 1 && t[first] == '0') return not_json();
  std::string significant(t.substr(first, i - first));
  const bool whole_digits = i == t.size();
  if (i < t.size() && t[i] == '.') {
    const std::size_t fraction = ++i;
    while (i < t.size() && is_digit(t[i])) ++i;
    if (json && (i == fraction || fraction == first + 1)) return not_json();
    significant += t.substr(fraction, i - fraction);
  }
  if (significant.empty()) return not_json();
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const std::size_t exponent = i;
    while (i < t.size() && is_digit(t[i])) ++i;
    if (i == exponent) return not_json();
    if (i - exponent > 3) return unsure = true, std::nullopt;
  }
  if (i != t.size()) return not_json();
  const bool negative = t[0] == '-';
  if (whole_digits) {
    std::string digits(t.substr(first));
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (digits.size() > 11) return std::nullopt;
    const int64_t magnitude = std::stoll(digits);
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return value;
  }
  significant.erase(0, significant.find_first_not_of('0'));
  while (!significant.empty() && significant.back() == '0') {
    significant.pop_back();
  }
  if (significant.size() > 15) return unsure = true, std::nullopt;
  const double value = std::strtod(std::string(t).c_str(), nullptr);
  // Digits other than zeros are never 0: a value too small for a double
  // (24e-921) is a fraction, though strtod gives 0 for it.
  if (value == 0 && !significant.empty()) return std::nullopt;
  if (value != std::floor(value) || value < INT32_MIN || value > INT32_MAX) {
    return std::nullopt;
  }
  return static_cast<int64_t>(value);
}

// Whether a header field or JSON member is a pair's name: in any case, the
// blanks around it ignored.
inline bool same_name(std::string_view field, std::string_view name) {
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) {
    field.remove_prefix(1);
  }
  while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) {
    field.remove_suffix(1);
  }
  if (field.size() != name.size()) return false;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i] >= 'A' && field[i] <= 'Z'
                       ? static_cast<char>(field[i] - 'A' + 'a')
                       : field[i];
    if (c != name[i]) return false;
  }
  return true;
}

// The members of a flat JSON object of numbers on one line, read apart
// from the library: nothing (and `unsure`) for any other line.
inline std::optional<std::vector<std::pair<std::string, std::string>>>
flat_object(std::string_view line, bool& unsure) {
  std::vector<std::pair<std::string, std::string>> members;
  std::size_t i = 0;
  const auto space = [&] {
    while (i < line.size() &&
           (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
      ++i;
    }
  };
  space();
  if (i == line.size() || line[i++] != '{') return unsure = true, std::nullopt;
  space();
  if (i < line.size() && line[i] == '}') {
    ++i;
  } else {
    for (;;) {
      space();
      if (i == line.size() || line[i++] != '"') {
        return unsure = true, std::nullopt;
      }
      const std::size_t key = i;
      while (i < line.size() && line[i] != '"' && line[i] != '\\' &&
             static_cast<unsigned char>(line[i]) >= 0x20) {
        ++i;
      }
      if (i == line.size() || line[i] != '"') {
        return unsure = true, std::nullopt;
      }
      std::string name(line.substr(key, i - key));
      ++i;
      space();
      if (i == line.size() || line[i++] != ':') {
        return unsure = true, std::nullopt;
      }
      space();
      const std::size_t value = i;
      while (i < line.size() &&
             (is_digit(line[i]) || line[i] == '-' || line[i] == '+' ||
              line[i] == '.' || line[i] == 'e' || line[i] == 'E')) {
        ++i;
      }
      if (i == value) return unsure = true, std::nullopt;
      // Every member's number must be JSON's, or the line is no JSON.
      bool not_json = false;
      independent_value(line.substr(value, i - value), true, not_json);
      if (not_json) return unsure = true, std::nullopt;
      members.emplace_back(std::move(name),
                           std::string(line.substr(value, i - value)));
      space();
      if (i < line.size() && line[i] == ',') {
        ++i;
        continue;
      }
      if (i < line.size() && line[i] == '}') {
        ++i;
        break;
      }
      return unsure = true, std::nullopt;
    }
  }
  space();
  if (i != line.size()) return unsure = true, std::nullopt;
  return members;
}

// The pairs that the records of one filtered source give, and how many are
// rejected, read apart from the program's readers; nothing where this
// reading does not say (quotes, a header, JSON other than flat objects of
// numbers, a NUL byte).
inline std::optional<std::vector<std::vector<int64_t>>> independent_records(
    std::string_view text, InputFormat format, long& rejected) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  if (format != InputFormat::kJson &&
      text.find('"') != std::string_view::npos) {
    return std::nullopt;
  }
  std::vector<std::vector<int64_t>> pairs;
  rejected = 0;
  bool first = true;
  char separator = format == InputFormat::kTsv ? '\t' : ',';
  bool named = false;  // by a line "sep=X"
  bool unsure = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.find_first_not_of(format == InputFormat::kJson
                                   ? " \t\r"
                                   : " \t") == std::string_view::npos) {
      continue;
    }
    std::vector<std::string> fields;
    if (format == InputFormat::kJson) {
      const auto members = flat_object(line, unsure);
      if (!members) return std::nullopt;
      for (const std::string_view name : kPairNames) {
        // Names match in any case, blanks around ignored.
        const auto at = std::find_if(
            members->rbegin(), members->rend(),
            [&](const auto& m) { return same_name(m.first, name); });
        if (at == members->rend()) break;
        fields.push_back(at->second);
      }
      if (fields.size() < 4) {
        ++rejected;
        continue;
      }
    } else if (format == InputFormat::kLines) {
      std::string field;
      for (const char c : std::string(line) + " ") {
        if (c == ' ' || c == '\t') {
          if (!field.empty()) fields.push_back(field);
          field.clear();
        } else {
          field += c;
        }
      }
    } else {
      if (first && format == InputFormat::kCsv && !named && line.size() == 5 &&
          line.substr(0, 4) == "sep=" &&
          std::string_view(",;\t|:").find(line[4]) != std::string_view::npos) {
        separator = line[4];  // Excel's line naming the separator
        named = true;
        continue;
      }
      if (first && format == InputFormat::kCsv && !named) {
        // The one of , ; tab | the first record has most of; comma on a tie.
        const std::string_view candidates = ",;\t|";
        long most = 0;
        bool tie = false;
        for (const char c : candidates) {
          const long n = std::count(line.begin(), line.end(), c);
          if (n > most) {
            most = n;
            separator = c;
            tie = false;
          } else if (n == most && n > 0) {
            tie = true;
          }
        }
        if (tie || most == 0) separator = ',';
      }
      std::size_t from = 0;
      for (;;) {
        const std::size_t at = line.find(separator, from);
        fields.emplace_back(line.substr(from, at - from));
        if (at == std::string_view::npos) break;
        from = at + 1;
      }
      // A spreadsheet's empty row gives no record.
      if (std::all_of(fields.begin(), fields.end(), [](const std::string& f) {
            return f.find_first_not_of(" \t") == std::string::npos;
          })) {
        continue;
      }
    }
    if (first && format != InputFormat::kLines &&
        format != InputFormat::kJson && fields.size() >= 4) {
      // Whether the first record is a header is the readers' rule: left to
      // them.
      bool any_number = false;
      // One that names the pair is a header, whatever else it holds.
      int pair_names = 0;
      for (const std::string_view name : kPairNames) {
        pair_names += std::any_of(
            fields.begin(), fields.end(),
            [&](const std::string& field) { return same_name(field, name); });
      }
      if (pair_names == 4) return std::nullopt;
      for (std::string_view field : fields) {
        // A number of any kind, whole or not, in range or not, makes the
        // record data; one without is left to the readers' header rule.
        const std::size_t start = field.find_first_not_of(" \t");
        const std::size_t end = field.find_last_not_of(" \t");
        if (start == std::string_view::npos) continue;
        field = field.substr(start, end - start + 1);
        std::size_t i = field[0] == '+' || field[0] == '-';
        std::size_t digits = 0;
        for (; i < field.size() && is_digit(field[i]); ++i) ++digits;
        if (i < field.size() && field[i] == '.') {
          for (++i; i < field.size() && is_digit(field[i]); ++i) ++digits;
        }
        if (digits > 0 && i < field.size() &&
            (field[i] == 'e' || field[i] == 'E')) {
          ++i;
          if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
          const std::size_t exponent = i;
          while (i < field.size() && is_digit(field[i])) ++i;
          if (i == exponent) digits = 0;
        }
        any_number |= digits > 0 && i == field.size();
      }
      if (!any_number) return std::nullopt;
    }
    first = false;
    if (fields.size() != 4) {
      ++rejected;
      continue;
    }
    std::vector<int64_t> pair;
    for (const std::string& field : fields) {
      const auto value =
          independent_value(field, format == InputFormat::kJson, unsure);
      if (unsure) return std::nullopt;
      if (!value) break;
      pair.push_back(*value);
    }
    if (pair.size() == 4) {
      pairs.push_back(pair);
    } else {
      ++rejected;
    }
  }
  return pairs;
}

// The first four values of each record of csv output, its header left out.
inline std::vector<std::vector<int64_t>> pairs_of_csv(std::string_view out) {
  std::vector<std::vector<int64_t>> pairs;
  bool header = true;
  while (!out.empty()) {
    const std::size_t end = out.find('\n');
    std::string_view line = out.substr(0, end);
    out.remove_prefix(end == std::string_view::npos ? out.size() : end + 1);
    if (header) {
      header = false;
      continue;
    }
    std::vector<int64_t> pair;
    for (int k = 0; k < 4; ++k) {
      int64_t value = 0;
      check(take_integer(line, value), "malformed csv record", line);
      take(line, ",");
      pair.push_back(value);
    }
    pairs.push_back(pair);
  }
  return pairs;
}

// The dialogue's output with the picture under each report taken out, each
// checked to be lines of at most `width` columns (ASCII, and characters of
// one column in UTF-8).
inline std::string without_pictures(std::string_view s, int width) {
  std::string out;
  for (;;) {
    const std::size_t at = s.find("\nDistance: ");
    if (at == std::string_view::npos) break;
    const std::size_t line_end = s.find('\n', at + 1);
    check(line_end != std::string_view::npos, "unfinished Distance line", s);
    out += s.substr(0, line_end + 1);
    s.remove_prefix(line_end + 1);
    const std::size_t picture_end = s.find("\n\n");
    check(picture_end != std::string_view::npos && picture_end > 0,
          "report without a picture", s);
    std::string_view picture = s.substr(0, picture_end + 1);
    s.remove_prefix(picture_end + 1);
    while (!picture.empty()) {
      const std::size_t end = picture.find('\n');
      const std::string_view line = picture.substr(0, end);
      const long columns = std::count_if(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      });
      check(columns <= width, "picture wider than its width", line);
      picture.remove_prefix(end + 1);
    }
  }
  return out + std::string(s);
}

}  // namespace expect

#endif  // GRID_DISTANCE_FUZZ_EXPECTATIONS_H_
