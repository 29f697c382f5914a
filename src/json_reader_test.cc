#include "json_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "reader_tests.h"

namespace {

std::unique_ptr<RecordReader> make() { return std::make_unique<JsonReader>(); }

std::string pair_of(const std::string& x1) {
  return "{\"x1\":" + x1 + ",\"y1\":4,\"x2\":6,\"y2\":2}\n";
}

TEST(JsonReaderTest, Records) {
  const std::string range =
      " is outside -2147483648 to 2147483647; the record is skipped";
  check_records(
      make,
      {
          {{pair_of("3")}, {"3,4,6,2"}},
          // Members in any order, others ignored, blanks anywhere.
          {{" { \"y2\" : 2, \"id\": [1, {\"x1\": 9}], \"x2\":6,\"y1\":4,"
            "\"x1\":3 }\n\n"},
           {"3,4,6,2"}},
          // Whole numbers however JSON writes them.
          {{pair_of("3.0"), pair_of("30e-1"), pair_of("0.3e1"), pair_of("-0.0"),
            pair_of("1e1"), pair_of("0.1e10"), pair_of("-2147483648"),
            pair_of("2147483647E0")},
           {"3,4,6,2", "3,4,6,2", "3,4,6,2", "0,4,6,2", "10,4,6,2",
            "1000000000,4,6,2", "-2147483648,4,6,2", "2147483647,4,6,2"}},
          {{pair_of("1.5"), pair_of("1e-1"), pair_of("3.0000000000000000001")},
           {not_whole("a:1", "x1", "\"1.5\""),
            not_whole("b:1", "x1", "\"1e-1\""),
            not_whole("c:1", "x1", "\"3.0000000000000000001\"")}},
          {{pair_of("2147483648"), pair_of("1e10"), pair_of("-2.147483649e9")},
           {"a:1: x1: \"2147483648\"" + range, "b:1: x1: \"1e10\"" + range,
            "c:1: x1: \"-2.147483649e9\"" + range}},
          {{pair_of("\"3\""), pair_of("true"), pair_of("null"), pair_of("[3]")},
           {"a:1: x1: \"3\" is a string, not a number; the record is skipped",
            not_whole("b:1", "x1", "true"), not_whole("c:1", "x1", "null"),
            not_whole("d:1", "x1", "an array")}},
          // A number beyond a double's range is valid JSON: outside the
          // pair's range, or ignored in another member.
          {{pair_of("1e400"),
            pair_of("-1E+999") + "{\"id\":1e999," + pair_of("3").substr(1)},
           {"a:1: x1: \"1e400\"" + range, "b:1: x1: \"-1E+999\"" + range,
            "3,4,6,2"}},
          // A value that is not an object says which kind it is.
          {{"3\n"},
           {"a:1: a record is a JSON object, not a number; the record is "
            "skipped"}},
          {{"{\"x1\":3,\"y1\":4,\"x2\":6}\n"},
           {"a:1: \"y2\" is missing; the record is skipped"}},
          {{"[1,2]\n\"x\"\n"},
           {"a:1: a record is a JSON object, not an array; the record is "
            "skipped",
            "a:2: a record is a JSON object, not a string; the record is "
            "skipped"}},
          // An array whose first element is an object holds records.
          {{"[" + pair_of("3").substr(0, 29) + ", 7, [1]]\n"},
           {"3,4,6,2",
            "a:1: a record is a JSON object, not a number; the record is "
            "skipped",
            "a:1: a record is a JSON object, not an array; the record is "
            "skipped"}},
          // Members are matched as header names are.
          {{"{\"X1\":3,\" y1 \":4,\"X2\":6,\"Y2\":2}\n"}, {"3,4,6,2"}},
          // A syntax error names its line and column; a value that does not
          // close before the source ends costs its line alone.
          {{"{\"x1\":}\n", "{\"x1\":3\n"},
           {"a:1:7: not JSON: Invalid value; the record is skipped",
            "b:1:8: not JSON: Missing a comma or '}' after an object "
            "member; the record is skipped"}},
      });
}

// A NUL byte ends no JSON text: the line is rejected where it stands (a
// NUL past a source's first block, which is not a binary file).
TEST(JsonReaderTest, NulByte) {
  JsonReader reader;
  std::string text;
  for (int k = 0; k < 10000; ++k) text += pair_of("3");
  text += std::string("{\"x1\":\0}\n", 9);
  const auto seen = read_records(reader, {text}, 1 << 20, 1 << 16);
  ASSERT_EQ(seen.size(), 10001u);
  EXPECT_EQ(seen.back(),
            "a:10001:7: not JSON: Invalid value; the record is skipped");
}

// Nesting is bounded: a value nested deeper than 1,000 levels is one
// rejected record, never a crash, and the records around it are read.
TEST(JsonReaderTest, NestingBounded) {
  JsonReader reader;
  const std::string deep(150000, '[');
  const std::string levels = std::string(999, '[') + std::string(999, ']');
  EXPECT_EQ(read_records(reader, {pair_of("3") + deep + "\n" +
                                  "{\"x1\":" + levels + "}\n" + pair_of("5")}),
            (std::vector<std::string>{
                "3,4,6,2",
                "a:2:1001: not JSON: nested deeper than 1000 levels; the "
                "record is skipped",
                "a:3: x1: an array is not a whole number from -2147483648 to "
                "2147483647; the record is skipped",
                "5,4,6,2"}));
}

// JSON as tools write it: arrays of objects (sqlite3, pandas, Miller),
// objects over lines (jq), several on a line; each record's place is the
// line it starts on.
TEST(JsonReaderTest, Streams) {
  const std::string pretty =
      "[\n  {\n    \"x1\": 3,\n    \"y1\": 4,\n    \"x2\": 6,\n    \"y2\": "
      "2\n  },\n  {\n    \"x1\": \"a\",\n    \"y1\": 4,\n    \"x2\": 6,\n "
      "   \"y2\": 2\n  }\n]\n";
  check_records(
      make,
      {
          {{"[{\"x1\":3,\"y1\":4,\"x2\":6,\"y2\":2},\n"
            "{\"x1\":0,\"y1\":0,\"x2\":3,\"y2\":5}]\n"},
           {"3,4,6,2", "0,0,3,5"}},
          {{pretty},
           {"3,4,6,2",
            "a:8: x1: \"a\" is a string, not a number; the record is "
            "skipped"}},
          {{"{\"x1\":3,\"y1\":4,\n\"x2\":6,\"y2\":2} {\"x1\":1,\"y1\":1,"
            "\"x2\":1,\"y2\":1}{\"x1\":2,\"y1\":2,\"x2\":2,\"y2\":2}\n"},
           {"3,4,6,2", "1,1,1,1", "2,2,2,2"}},
          {{"[]\n[\n]\n"}, {}},
          // An error in a value spread over lines: its line and column, and
          // the lines passed over to the next that begins with { or [.
          {{"{\n  \"x1\": 3,\n  \"y1\": 4 oops,\n  \"x2\": 6,\n  \"y2\": "
            "2\n}\n" +
            pair_of("5")},
           {"a:3:11: not JSON: Missing a comma or '}' after an object "
            "member; lines 1 to 6 are skipped",
            "5,4,6,2"}},
          // A line cut short costs itself alone: the object on the next
          // line starts anew.
          {{"{\"x1\":3,\"y1\"\n" + pair_of("5") + pair_of("6")},
           {"a:2:1: not JSON: Missing a colon after a name of object "
            "member; the record from line 1 is skipped",
            "5,4,6,2", "6,4,6,2"}},
          {{"{\"x1\": \"3,\n" + pair_of("5")},
           {"a:1:11: not JSON: Missing a closing quotation mark in string; "
            "the record is skipped",
            "5,4,6,2"}},
          {{"oops\nmore\n" + pair_of("5")},
           {"a:1:1: not JSON: Invalid value; lines 1 to 2 are skipped",
            "5,4,6,2"}},
          // An array that the source does not close.
          {{"[" + pair_of("5"), pair_of("6")},
           {"5,4,6,2", "a:1:1: not JSON: the array is not closed", "6,4,6,2"}},
      });
}

// --columns names the members, matched as header names are; error lines
// name them as given.
TEST(JsonReaderTest, ColumnsNameTheMembers) {
  RecordOptions options;
  options.columns.kind = ColumnChoice::kNames;
  const std::string names[4] = {"Start X", "start y", "END X", "end y"};
  for (int k = 0; k < 4; ++k) options.columns.names[k] = names[k];
  check_records(
      [&] { return std::make_unique<JsonReader>(options); },
      {
          {{"{\"start x\":3,\" Start Y \":4,\"End X\":6,\"END Y\":2,"
            "\"x1\":9}\n"},
           {"3,4,6,2"}},
          {{"{\"start x\":3,\"start y\":\"4\",\"end x\":6}\n"},
           {"a:1: start y: \"4\" is a string, not a number; the record is "
            "skipped"}},
          {{"{\"start x\":3,\"start y\":4,\"end x\":6}\n"},
           {"a:1: \"end y\" is missing; the record is skipped"}},
      });
}

// Between values the lane may read lines that are objects of just the
// pair, their keys' text as the names give it; inside an array, or with
// names that a key of the lane cannot hold, it may not.
TEST(JsonReaderTest, LaneLayout) {
  RecordOptions long_names;
  long_names.columns.kind = ColumnChoice::kNames;
  const std::string names[4] = {"x1", "y1", "x2", "start_y"};
  for (int k = 0; k < 4; ++k) long_names.columns.names[k] = names[k];
  const struct {
    std::string text;
    RecordOptions options;
    bool lane;
  } cases[] = {
      {pair_of("3") + pair_of("3"), {}, true},
      {"[" + pair_of("3") + "," + pair_of("3") + "]\n", {}, false},
      {pair_of("3") + pair_of("3"), long_names, false},
  };
  for (const auto& c : cases) {
    std::vector<Source> sources;
    sources.push_back(filtered(memory_source(c.text)));
    Input in(std::move(sources));
    JsonReader reader(c.options);
    reader.read(in);
    const auto layout = reader.lane_layout(in);
    ASSERT_EQ(layout.has_value(), c.lane) << c.text;
    if (!layout) continue;
    EXPECT_EQ(layout->kind, fast_lane::Layout::kObjects);
    const char* const keys[4] = {
        "{\"x1\":", ",\"y1\":", ",\"x2\":", ",\"y2\":"};
    for (int k = 0; k < 4; ++k) {
      ASSERT_EQ(layout->key_length[k], 6u);
      std::string text;  // the key's bytes, the lowest first
      for (int i = 0; i < 8; ++i) {
        text += static_cast<char>(layout->keys[k] >> (8 * i) & 0xff);
      }
      EXPECT_EQ(text, std::string(keys[k]) + std::string(2, '\0'));
    }
  }
}

}  // namespace
