// Runs the dialogue over arbitrary bytes, delivered in pieces whose sizes the
// fuzzer also chooses, and checks what it writes against the rules of the
// dialogue and, for input made only of numbers, against a simple model; the
// fast lane against the general path alone; and the records against the
// dialogue's reports.

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue.h"
#include "test_support.h"

namespace {

constexpr std::string_view kFirst = "Enter the first point's coordinates: ";
constexpr std::string_view kSecond = "\nEnter the second point's coordinates: ";

[[noreturn]] void fail(const char* what, std::string_view near) {
  std::fprintf(stderr, "property failed: %s near \"%.*s\"\n", what,
               static_cast<int>(std::min<std::size_t>(near.size(), 200)),
               near.data());
  std::abort();
}

void check(bool ok, const char* what, std::string_view near) {
  if (!ok) fail(what, near);
}

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads a canonical decimal integer (no plus, no leading zero, no -0).
bool take_integer(std::string_view& s, int64_t& value) {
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

bool take(std::string_view& s, std::string_view text) {
  if (s.substr(0, text.size()) != text) return false;
  s.remove_prefix(text.size());
  return true;
}

// General notation with six significant digits, worked out on the decimal
// digits: the seventh digit decides the rounding (ties away from zero).
std::string general_model(int64_t v) {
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

std::string report_model(const int64_t p[4], bool first) {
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
bool safe_line(std::string_view line, bool utf8) {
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
  long lines;  // in the whole input
};

// Checks the shape of any run: prompts, well-formed reports whose figures
// agree with their points, the closing line feed, the error lines (safe to
// show, placed on a line of the input unless typed at a terminal), and the
// exit status.
void check_any(std::string_view out, std::string_view err, int status,
               const Style& style) {
  std::string_view s = out;
  bool first_report = true;
  bool inside = false;
  for (;;) {
    if (take(s, kFirst)) {
      check(!inside, "first prompt inside a cycle", s);
      continue;
    }
    if (take(s, kSecond)) {
      inside = true;
      continue;
    }
    if (s == "\n") break;
    check(inside, "report without both prompts", s);
    int64_t p[4];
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
    if (!take(line, "cannot write output: ")) {
      const bool placed = take(line, "(standard input):");
      check(placed != style.terminal, "error line placed wrongly", line);
      int64_t number = 0;
      if (placed) {
        check(take_integer(line, number) && take(line, ": "), "malformed place",
              line);
        check(number >= 1 && number <= style.lines, "line out of range", line);
      }
    }
    e.remove_prefix(end + 1);
  }
  check(status == (err.empty() ? 0 : 1), "exit status disagrees with errors",
        err);
  check(!inside || !err.empty(), "input ended inside a cycle silently", out);
}

// The csv records that the reports of a dialogue's output stand for (its
// shape already checked by check_any).
std::string records_of_dialogue(std::string_view s) {
  std::string records = "x1,y1,x2,y2,path_x,path_y,distance\n";
  for (;;) {
    const std::size_t at = s.find("\nPoint 1 : (");
    if (at == std::string_view::npos) return records;
    s.remove_prefix(at);
    int64_t p[4];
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
    for (const int64_t v : {p[0], p[1], p[2], p[3], dx, dy}) {
      records += std::to_string(v) + ",";
    }
    records += std::to_string(distance) + "\n";
  }
}

// For input made only of white space and valid numbers: the exact output.
bool model_of_valid_input(std::string_view in, std::string& out, int& status) {
  std::vector<int64_t> numbers;
  std::size_t i = 0;
  while (i < in.size()) {
    if (is_space(in[i])) {
      ++i;
      continue;
    }
    bool negative = false;
    if (in[i] == '+' || in[i] == '-') negative = in[i++] == '-';
    if (i == in.size() || !is_digit(in[i])) return false;
    int64_t value = 0;
    while (i < in.size() && is_digit(in[i])) {
      value = value * 10 + (in[i++] - '0');
      if (value > (int64_t{1} << 31)) return false;
    }
    value = negative ? -value : value;
    if (value > INT32_MAX) return false;
    numbers.push_back(value);
  }
  out.clear();
  std::size_t k = 0;
  for (; k + 4 <= numbers.size(); k += 4) {
    out += kFirst;
    out += kSecond;
    out += report_model(&numbers[k], k == 0);
  }
  out += kFirst;
  if (numbers.size() - k >= 2) out += kSecond;
  out += "\n";
  status = numbers.size() == k ? 0 : 1;
  return true;
}

struct Run {
  int status;
  std::string out;
  std::string err;
};

// Runs the dialogue over `input`, read in pieces of pseudo-random sizes up
// to `max_piece`. With `fail_after` set, writes to standard output fail
// once that many bytes have been written.
Run run(std::string_view input, uint32_t seed, std::size_t max_piece,
        const Style& style, std::size_t fail_after = SIZE_MAX,
        Records records = {}, bool fast_lane = true) {
  auto next = std::make_shared<std::size_t>(0);
  auto state = std::make_shared<uint32_t>(seed * 2654435761u + 1);
  Source source;
  source.read = [input, next, state, max_piece](
                    char* buffer, std::size_t capacity, std::string_view) {
    *state ^= *state << 13;
    *state ^= *state >> 17;
    *state ^= *state << 5;
    const std::size_t piece = 1 + *state % max_piece;
    const std::size_t n = std::min({piece, capacity, input.size() - *next});
    std::memcpy(buffer, input.data() + *next, n);
    *next += n;
    return static_cast<long>(n);
  };
  source.terminal = style.terminal;
  // Input that never waits (a file) is read without flushing first.
  if (seed / 104 % 2 == 1) source.ready = [] { return true; };
  Input in(std::move(source), 1 + seed % 7 * 1000);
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
      seed % 3 == 0 ? 1 : 1 << 16);
  Output err(string_writer(r.err));
  r.status = run_dialogue(in, out, err, style.errors, records, fast_lane);
  if (fail_after == SIZE_MAX) {
    check(*next == input.size(), "input not read to the end", r.out);
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The first byte chooses how the input is cut into pieces and where a
  // failing output gives out; the rest is what the user typed.
  const uint32_t seed = size > 0 ? data[0] : 0;
  const std::size_t max_piece = std::size_t{1} << (seed % 13);
  const std::string_view input(reinterpret_cast<const char*>(data) + (size > 0),
                               size - (size > 0));
  // Quotes are checked in a UTF-8 locale, with and without UTF-8 quoting.
  static const bool utf8_locale =
      std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  Style style;
  style.errors.utf8 = utf8_locale && (seed / 13) % 2 == 1;
  style.errors.shares_output = (seed / 26) % 2 == 1;
  style.terminal = (seed / 52) % 2 == 1;
  style.lines =
      1 + static_cast<long>(std::count(input.begin(), input.end(), '\n'));

  const Run r = run(input, seed, max_piece, style);
  check_any(r.out, r.err, r.status, style);
  std::string expected;
  int expected_status = 0;
  if (model_of_valid_input(input, expected, expected_status)) {
    check(r.out == expected, "output differs from the model", r.out);
    check(r.status == expected_status, "status differs from the model", r.err);
  }

  // The general path alone, the reference for the fast lane, writes the same
  // bytes, errors and status; so it does for records.
  const Run general =
      run(input, seed, max_piece, style, SIZE_MAX, Records{}, false);
  check(general.out == r.out, "fast lane output differs", r.out);
  check(general.err == r.err, "fast lane errors differ", r.err);
  check(general.status == r.status, "fast lane status differs", r.err);

  // The records of the same input are the dialogue's reports, with the same
  // error lines and status.
  const Run records =
      run(input, seed, max_piece, style, SIZE_MAX, Records{Format::kCsv, true});
  check(records.out == records_of_dialogue(r.out),
        "records differ from the reports", records.out);
  check(records.err == r.err || style.errors.shares_output,
        "records' error lines differ", records.err);
  check(records.status == r.status, "records' status differs", records.err);
  const Run general_records = run(input, seed, max_piece, style, SIZE_MAX,
                                  Records{Format::kCsv, true}, false);
  check(general_records.out == records.out, "fast lane records differ",
        records.out);

  // The same input with output that fails part way: what was written is the
  // start of the full output, and the failure is the last error line.
  const std::size_t fail_after = seed * 7 % (r.out.size() + 1);
  const Run failed = run(input, seed, max_piece, style, fail_after);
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
  return 0;
}
