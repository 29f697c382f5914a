#include "fast_lane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dialogue.h"
#include "test_support.h"

namespace {

// Everything a run writes, through the general path alone or with the lane.
struct Outcome {
  std::string out;
  std::string err;
  int status;

  bool operator==(const Outcome& o) const {
    return out == o.out && err == o.err && status == o.status;
  }
};

Outcome run(const std::string& input, std::size_t capacity, bool lane,
            Records records = {},
            InputFormat input_format = InputFormat::kWords,
            const RecordOptions& reading = {}) {
  Outcome r;
  Source source = memory_source(input);
  source.name = "f";
  Input in(std::move(source), capacity);
  Output out(string_writer(r.out));
  Output err(string_writer(r.err));
  DialogueOptions options;
  options.records = records;
  options.fast_lane = lane;
  options.input = input_format;
  options.reading = reading;
  r.status = run_dialogue(in, out, err, options);
  return r;
}

// The lane's view of whole cycles of `text` from its start, with `text`
// standing for the whole block: how many bytes it takes, and what it writes.
std::string lane_output(const std::string& text, std::size_t* taken,
                        Format format = Format::kDialogue) {
  std::vector<char> out(1 << 16);
  const fast_lane::Stop stop =
      fast_lane::run(text.data(), text.data() + text.size(), out.data(),
                     out.data() + out.size(), format);
  *taken = static_cast<std::size_t>(stop.in - text.data());
  return std::string(out.data(), stop.out);
}

// Only plain cycles are taken: the lane stops before the first other one,
// right after the last number of the cycles it took.
TEST(FastLaneTest, TakesOnlyPlainCycles) {
  const std::string room(fast_lane::kWindow + fast_lane::kReach, ' ');
  const struct {
    std::string cycle;
    bool taken;
  } cases[] = {
      {"3 4 6 2", true},
      {"\t-2147483648\n2147483647\r\n0\v\f-5", true},
      {"10 0 0 9", true},
      {"+3 4 6 2", false},           // a plus sign
      {"03 4 6 2", false},           // a leading zero
      {"-0 4 6 2", false},           // minus zero
      {"3 4 6 2x", false},           // text after the last number
      {"3-4 6 2", false},            // a sign directly after a number
      {"3 4 6 2147483648", false},   // out of range
      {"3 4 6 -2147483649", false},  // out of range
      {"3 4 6 12345678901", false},  // eleven digits
      {"3 4 6 -", false},            // a lone sign
      {"3 4" + std::string(70, ' ') + "6 2", false},  // beyond the window
      // The white space that ends the fourth number is the window's last
      // byte, or the first one after it (the window starts at the blank
      // before the cycle).
      {"3 4 6" + std::string(56, ' ') + "2", true},
      {"3 4 6" + std::string(57, ' ') + "2", false},
      {"3 4 6 " + std::string(55, ' ') + "-2", false},
      // Each rule at each of the four places.
      {"--3 4 6 2", false},
      {"3 4- 6 2", false},
      {"3 4 0- 2", false},
      {"3 4 6 -03", false},
      {"- 4 6 2", false},
      {"3 00 6 2", false},
      {"3 4 -0 2", false},
      {"0 0 0 0", true},
      {"3 4 6 10000000000000000005", false},  // 20 digits, the last 16 small
      // Words nearly as long as the window, their last digits plain.
      {"3 4 6 1" + std::string(52, '0') + "5", false},
      {"-1" + std::string(52, '0') + "5 4 6 2", false},
      {"-000000000000005 4 6 2", false},
      // Fifteen and sixteen bytes: too long, whatever the lane weighs.
      {"3 4 6 100000000000000", false},
      {"3 4 6 -100000000000000", false},
      {"3 4 6 1000000000000000", false},
      {"3 4\x80 6 2", false},
      {"3 4 6/ 2", false},
      {"3 4 6 :2", false},
  };
  for (const auto& c : cases) {
    // The cycles before are always taken; the case only when plain. After
    // one cycle it is among the first of a run (taken from a copy of the
    // window), after three among the rest.
    for (const std::string before : {"1 1 1 1", "1 1 1 1 2 2 2 2 3 3 3 3"}) {
      std::size_t taken = 0;
      lane_output(before + " " + c.cycle + " " + room, &taken);
      EXPECT_EQ(taken, before.size() + (c.taken ? 1 + c.cycle.size() : 0))
          << before << " | " << c.cycle;
    }
  }
}

// Cycles made of the pieces that the rules of plain text are about, in
// every mix: the lane and the general path alone agree on every byte.
TEST(FastLaneTest, SameAsTheGeneralPathOnEveryMixOfPieces) {
  const std::vector<std::string> pieces = {
      "-",          "0",           "00",
      "7",          "42",          "2147483647",
      "2147483648", "99999999999", "1000000000000000",
      "+",          "x",           "\x80",
      "/",          ":",           " ",
      " ",          "\n",          "\t"};
  std::mt19937 random(20261218);
  for (int k = 0; k < 3000; ++k) {
    std::string input;
    for (int i = 0; i < 24; ++i) {
      input += pieces[random() % pieces.size()];
      if (random() % 2 == 0) input += ' ';
    }
    ASSERT_EQ(run(input, 4096, true), run(input, 4096, false)) << input;
  }
}

// Cycles at every offset around the end of a block, in every format, with
// and without leading runs of white space: the lane writes exactly what the
// general path writes, errors and status included.
TEST(FastLaneTest, SameAsTheGeneralPathAtEveryOffset) {
  std::string cycles;
  for (int i = 0; i < 40; ++i) {
    cycles += std::to_string(i * 104729 % 2001 - 1000) + " " +
              std::to_string(-2147483647 + i * 99991) + "\n" +
              std::to_string(2147483647 - i * 7) + "\t" + std::to_string(i) +
              "\n";
  }
  const std::string tail = "3 4 x\n6 2 1";  // an error and an unfinished cycle
  for (const Format format :
       {Format::kDialogue, Format::kTsv, Format::kCsv, Format::kJson}) {
    for (std::size_t offset = 0; offset < 100; ++offset) {
      const std::string input = std::string(offset, ' ') + cycles + tail;
      for (const std::size_t capacity : {std::size_t{97}, std::size_t{128},
                                         std::size_t{256}, std::size_t{4096}}) {
        const Records records{format, true};
        const Outcome general = run(input, capacity, false, records);
        ASSERT_EQ(run(input, capacity, true, records), general)
            << "format " << static_cast<int>(format) << ", offset " << offset
            << ", block " << capacity;
        ASSERT_EQ(general.status, 1);
      }
    }
  }
}

// Every byte value right after a number and between numbers, in the first
// cycle the lane sees and in a later one: the lane and the general path
// agree on what is white space, what ends a number and what is rejected.
TEST(FastLaneTest, EveryByteValueAfterAndBetweenNumbers) {
  // Room for the lane's window after the cycles.
  const std::string room(fast_lane::kWindow + fast_lane::kReach, '\n');
  for (int b = 0; b < 256; ++b) {
    const std::string c(1, static_cast<char>(b));
    for (std::string input :
         {"1 2 3 4\n5 6 7 8" + c + "1 1 1 1\n", "1 2 3 4\n5" + c + "6 7 8\n",
          "1 2 3 4\n5 6 7 8\n9 10" + c + " 11 12\n",
          "1 2 3 4" + c + "5 6 7 8\n"}) {
      input += room;
      for (const Format format : {Format::kDialogue, Format::kTsv}) {
        const Records records{format, true};
        ASSERT_EQ(run(input, 4096, true, records),
                  run(input, 4096, false, records))
            << "byte " << b << " in " << input;
      }
    }
  }
}

// Records read by the lane: a plain record of each layout is taken, one
// that the record reader would read otherwise (or reject) is not; after a
// record the lane stops at its line feed.
TEST(FastLaneTest, TakesOnlyPlainRecords) {
  const std::string room(fast_lane::kWindow + fast_lane::kReach, '\n');
  using fast_lane::Layout;
  const Layout lines{Layout::kLines};
  const Layout tsv{Layout::kFields, '\t'};
  const Layout csv{Layout::kFields, ','};
  const Layout semicolons{Layout::kFields, ';'};
  const struct {
    Layout layout;
    std::string record;  // after "1 1 1 1\n" in the layout's own form
    bool taken;
  } cases[] = {
      {lines, "3 4 6 2", true},
      {lines, "  3\t4 6   2  ", true},
      {lines, "\n\n3 4 6 2", true},  // empty lines before it
      {lines, "3 4 6\n2", false},    // over two lines
      {lines, "3 4 6 2 5", false},   // a fifth number
      {lines, "3 4 6 2 x", false},   // a fifth word
      {lines, "3 4 6 2" + std::string(60, ' '), false},  // no end in sight
      {tsv, "3\t4\t6\t2", true},
      {tsv, "\n3\t4\t6\t2", true},
      {tsv, "3\t4\t\t6\t2", false},  // an empty field
      {tsv, "3 \t4\t6\t2", false},   // a blank in a field
      {tsv, "3\t4\t6\t2\t", false},  // a fifth field
      {tsv, "3\t4\t6\t2 ", false},
      {tsv, " 3\t4\t6\t2", false},
      {tsv, "3\t4\n6\t2", false},
      {csv, "3,4,6,2", true},
      {csv, "3,4,6,2,", false},
      {csv, ",3,4,6,2", false},
      {csv, "3,4,,6,2", false},
      {csv, "3, 4,6,2", false},
      {csv, "\"3\",4,6,2", false},
      {csv, "3;4;6;2", false},
      {semicolons, "3;4;6;2", true},
      {semicolons, "3,4;6;2", false},
  };
  for (const auto& c : cases) {
    const char separator =
        c.layout.kind == Layout::kFields ? c.layout.separator : ' ';
    const std::string first =
        std::string("1") + separator + "1" + separator + "1" + separator + "1";
    const std::string text = first + "\n" + c.record + "\n" + room;
    std::vector<char> out(1 << 16);
    const fast_lane::Stop stop =
        fast_lane::run(text.data(), text.data() + text.size(), out.data(),
                       out.data() + out.size(), Format::kCsv, c.layout);
    const std::size_t end_of_record =
        c.record.find_last_not_of(' ') + 1 + first.size() + 1;
    EXPECT_EQ(static_cast<std::size_t>(stop.in - text.data()),
              c.taken ? end_of_record : first.size())
        << c.record;
  }
}

// Records whose pair is their first four fields, more following (the
// program's own seven columns): the lane takes the whole line when the rest
// holds the fields wanted, no quote, and its line feed within a window of
// the separator after the fourth field; it stops at the line feed.
TEST(FastLaneTest, LeadingFieldsTakeTheirLine) {
  using fast_lane::Layout;
  const Layout three{Layout::kLeadingFields, ',', 3, false};
  const Layout tabs{Layout::kLeadingFields, '\t', 3, false};
  const Layout three_or_more{Layout::kLeadingFields, ',', 3, true};
  const std::string room(fast_lane::kAhead, '\n');
  const struct {
    Layout layout;
    std::string record;  // after "1,1,1,1,0,0,0\n" in the layout's form
    bool taken;
  } cases[] = {
      {three, "3,4,6,2,3,-2,3", true},
      {three, "3,4,6,2,,,", true},
      {three, "3,4,6,2,a b,\t\v,\x01\xff", true},  // any text but quotes
      {three, "\n\n3,4,6,2,a,b,c", true},
      {three, "3,4,6,2," + std::string(58, 'x') + ",b,c", true},
      {three, "3,4,6,2," + std::string(59, 'x') + ",b,c", false},  // too far
      {three, "3,4,6,2,a,b", false},
      {three, "3,4,6,2,a,b,c,d", false},
      {three_or_more, "3,4,6,2,a,b,c,d", true},
      {three_or_more, "3,4,6,2,a,b", false},
      {three, "3,4,6,2,a,\"b\",c", false},
      {three, "3,4,6,2,a,b\"c,d", false},
      {three, "3,4,6,2", false},
      {three, "3,4,6,2 ,a,b,c", false},
      {three, "3,4,6,\"2\",a,b,c", false},
      {three, "3;4;6;2;a;b;c", false},
      {tabs, "3\t4\t6\t2\ta\tb\tc", true},
      {tabs, "3\t4\t6\t2\ta,b\tc", false},
  };
  for (const auto& c : cases) {
    const char s = c.layout.separator;
    std::string first = "1";
    for (const char* field : {"1", "1", "1", "0", "0", "0"}) {
      first += s;
      first += field;
    }
    const std::string text = first + "\n" + c.record + "\n" + room;
    std::vector<char> out(1 << 16);
    const fast_lane::Stop stop =
        fast_lane::run(text.data(), text.data() + text.size(), out.data(),
                       out.data() + out.size(), Format::kCsv, c.layout);
    EXPECT_EQ(static_cast<std::size_t>(stop.in - text.data()),
              c.taken ? first.size() + 1 + c.record.size() : first.size())
        << c.record;
  }
}

// JSON Lines of just the pair: the lane takes a line that is the object
// of the four members in order, without blanks, and stops at its line
// feed; any other line is the reader's.
TEST(FastLaneTest, ObjectsTakeTheirLine) {
  const std::string names[4] = {"x1", "y1", "x2", "y2"};
  const auto layout = fast_lane::objects_layout(names);
  ASSERT_TRUE(layout);
  const std::string room(fast_lane::kAhead, '\n');
  const std::string first = "{\"x1\":1,\"y1\":1,\"x2\":1,\"y2\":1}";
  const struct {
    std::string record;
    bool taken;
  } cases[] = {
      {"{\"x1\":3,\"y1\":-4,\"x2\":6,\"y2\":2}", true},
      {"\n\n{\"x1\":3,\"y1\":-4,\"x2\":6,\"y2\":2}", true},
      {"{\"x1\":-2147483648,\"y1\":2147483647,\"x2\":0,\"y2\":-1}", true},
      // Longer than the lane's window: the reader's.
      {"{\"x1\":-2147483648,\"y1\":2147483647,\"x2\":-2147483648,\"y2\":"
       "2147483647}",
       false},
      {"{\"x1\":3,\"y1\":4,\"x2\":6,\"y2\":2} ", false},
      {" {\"x1\":3,\"y1\":4,\"x2\":6,\"y2\":2}", false},
      {"{\"x1\": 3,\"y1\":4,\"x2\":6,\"y2\":2}", false},
      {"{\"x1\":3 ,\"y1\":4,\"x2\":6,\"y2\":2}", false},
      {"{\"x1\":3\t4,\"y1\":4,\"x2\":6,\"y2\":2}", false},
      {"{\"y1\":4,\"x1\":3,\"x2\":6,\"y2\":2}", false},
      {"{\"X1\":3,\"y1\":4,\"x2\":6,\"y2\":2}", false},
      {"{\"x1\":3,\"y1\":4,\"x2\":6,\"y2\":2,\"n\":1}", false},
      {"{\"x1\":3,\"y1\":4,\"x2\":6,\"y2\":2}}", false},
      {"{\"x1\":3,\"y1\":4,\"x2\":6,\"y2\":2},", false},
      {"{\"x1\":3,\"y1\":4,\"x2\":6,\"y2\":\"2\"}", false},
      {"{\"x1\":3.0,\"y1\":4,\"x2\":6,\"y2\":2}", false},
      {"{\"x1\":03,\"y1\":4,\"x2\":6,\"y2\":2}", false},
      {"{\"x1\":-0,\"y1\":4,\"x2\":6,\"y2\":2}", false},
      {"{\"x1\":1e3,\"y1\":4,\"x2\":6,\"y2\":2}", false},
      {"{\"x1\":3-,\"y1\":4,\"x2\":6,\"y2\":2}", false},
      {"{\"x1\":,\"y1\":4,\"x2\":6,\"y2\":2}", false},
      {"{\"x1\":3,\"y1\":-,\"x2\":6,\"y2\":2}", false},
      {"{\"x1\":0,\"y1\":0,\"x2\":-1,\"y2\":0}", true},
      {"{\"x1\":3,\"y1\":4,\"x2\":6,\"y2\":2147483648}", false},
      {"{\"x1\":3,\"y1\":4:5,\"x2\":6,\"y2\":2}", false},
      {"{\"x1\":3,4,\"y1\":4,\"x2\":6,\"y2\":2}", false},
      {"{\"x1\":3,\"y1\":4,\"x2\":6\n,\"y2\":2}", false},
      // Spaced lines are the spaced layout's.
      {"{\"x1\": 3, \"y1\": 4, \"x2\": 6, \"y2\": 2}", false},
  };
  const auto spaced = fast_lane::objects_layout(names, true);
  ASSERT_TRUE(spaced);
  const std::string spaced_first =
      "{\"x1\": 1, \"y1\": 1, \"x2\": 1, \"y2\": 1}";
  const struct {
    std::string record;
    bool taken;
  } spaced_cases[] = {
      {"{\"x1\": 3, \"y1\": -4, \"x2\": 6, \"y2\": 2}", true},
      {"{\"x1\": 3, \"y1\": -4, \"x2\": 6, \"y2\": 2 }", false},
      {"{\"x1\":  3, \"y1\": -4, \"x2\": 6, \"y2\": 2}", false},
      {"{\"x1\": 3,\"y1\": -4, \"x2\": 6, \"y2\": 2}", false},
      {"{\"x1\": 3 , \"y1\": -4, \"x2\": 6, \"y2\": 2}", false},
      {"{\"x1\":3, \"y1\": -4, \"x2\": 6, \"y2\": 2}", false},
      {"{\"x1\": 3, \"y1\": -4, \"x2\": 6, \"y2\":\t2}", false},
      {"{\"x1\":3,\"y1\":4,\"x2\":6,\"y2\":2}", false},
  };
  const auto check = [&](const fast_lane::Layout& l, const std::string& head,
                         const std::string& record, bool taken) {
    const std::string text = head + "\n" + record + "\n" + room;
    std::vector<char> out(1 << 16);
    const fast_lane::Stop stop =
        fast_lane::run(text.data(), text.data() + text.size(), out.data(),
                       out.data() + out.size(), Format::kCsv, l);
    EXPECT_EQ(static_cast<std::size_t>(stop.in - text.data()),
              taken ? head.size() + 1 + record.size() : head.size())
        << record;
  };
  for (const auto& c : cases) check(*layout, first, c.record, c.taken);
  for (const auto& c : spaced_cases) {
    check(*spaced, spaced_first, c.record, c.taken);
  }
}

// Every byte value between the fields of a record and after its last, in
// each layout: the lane and the record reader alone agree on every byte
// written, every error line and the status.
TEST(FastLaneTest, RecordsAsTheRecordReaderReadsThem) {
  const std::string room(fast_lane::kWindow + fast_lane::kReach, '\n');
  const struct {
    InputFormat format;
    char separator;
  } layouts[] = {{InputFormat::kLines, ' '},
                 {InputFormat::kTsv, '\t'},
                 {InputFormat::kCsv, ','}};
  for (const auto& layout : layouts) {
    const char s = layout.separator;
    const std::string row = std::string("5") + s + "-6" + s + "7" + s + "8";
    for (int b = 0; b < 256; ++b) {
      const std::string c(1, static_cast<char>(b));
      const std::string first =
          std::string("1") + s + "2" + s + "3" + s + "4\n";
      for (std::string input :
           {first + row + c + "\n" + row + "\n", first + "5" + c + row + "\n",
            first + "5" + s + c + "-6" + s + "7" + s + "8\n",
            first + c + row + "\n"}) {
        input += room;
        const Records records{Format::kTsv, false};
        ASSERT_EQ(run(input, 4096, true, records, layout.format),
                  run(input, 4096, false, records, layout.format))
            << "byte " << b << " in " << input;
      }
    }
  }
}

// Every byte value at every place of a record that reaches the lane
// through a projection of its four fields (a JSON object; seven columns of
// csv and tsv, the pair among them): the lane and the record reader alone
// agree on every byte written, every error line and the status. The
// record stands among good ones, so that the projection reads on past it.
TEST(FastLaneTest, ProjectedRecordsAsTheReaderReadsThem) {
  RecordOptions positions;  // --columns=2,3,5,6
  positions.columns.kind = ColumnChoice::kPositions;
  const std::size_t chosen[4] = {1, 2, 4, 5};
  std::copy(std::begin(chosen), std::end(chosen),
            std::begin(positions.columns.positions));
  const struct {
    InputFormat format;
    std::string header;  // and a first record, read by the reader
    std::string row;
    RecordOptions reading;
  } layouts[] = {
      {InputFormat::kJson,
       "{\"x1\":1,\"y1\":2,\"x2\":3,\"y2\":4}\n",
       "{\"y1\":-6, \"x1\":5,\"n\":\"a\",\"X2\":7,\"y2\":8,\"t\":true}",
       {}},
      // Without blanks between tokens, as most tools write JSON Lines.
      {InputFormat::kJson,
       "{\"x1\":1,\"y1\":2,\"x2\":3,\"y2\":4}\n",
       "{\"y1\":-6,\"x1\":5,\"n\":\"a, b:\",\"X2\":7,\"y2\":8,\"z\":null,"
       "\"e\":-1.5e3}",
       {}},
      {InputFormat::kCsv,
       "id,x1,y1,note,x2,y2,z\n0,1,2,,3,4,0\n",
       "9,5,-6,\"a b\",7,8,x",
       {}},
      {InputFormat::kTsv,
       "id\tx1\ty1\tnote\tx2\ty2\n0\t1\t2\t\t3\t4\n",
       "9\t5\t-6\t\"a\"\t7\t8",
       {}},
      // As Python's json module writes them, blanks after colons and
      // commas, and with blanks anywhere between tokens.
      {InputFormat::kJson,
       "{\"x1\": 1, \"y1\": 2, \"x2\": 3, \"y2\": 4}\n",
       "{\"x1\": 5, \"y1\": -6, \"x2\": 7, \"y2\": 8}",
       {}},
      {InputFormat::kJson,
       "{\"x1\": 1, \"y1\": 2, \"x2\": 3, \"y2\": 4}\n",
       " { \"y1\" :-6 ,\"x1\":\t5, \"n\": \"a, b\", \"x2\": 7, \"y2\": 8,"
       " \"path_x\": 2, \"path_y\": -14 } ",
       {}},
      // Longer than a window: the program's own JSON Lines, a string with
      // a comma and a colon across the windows' border.
      {InputFormat::kJson,
       "{\"x1\":1,\"y1\":2,\"x2\":3,\"y2\":4}\n",
       "{\"x1\":5,\"y1\":-6,\"x2\":7,\"y2\":8,\"path_x\":2,\"path_y\":-14,"
       "\"note\":\"a long, long note: it goes on\",\"distance\":14}",
       {}},
      // The pair first, read in place; the projection takes the lines the
      // lane stops at.
      {InputFormat::kCsv,
       "x1,y1,x2,y2,path_x,path_y,distance\n1,2,3,4,2,-2,2\n",
       "5,-6,7,8,\"2\",14,x",
       {}},
      {InputFormat::kTsv,
       "x1\ty1\tx2\ty2\tnote\n1\t2\t3\t4\t\n",
       "5\t-6\t7\t8\ta b",
       {}},
      // Words that --columns' positions choose, among more.
      {InputFormat::kLines, "0 1 2 a 3 4\n", " 9\t5 -6 a,b 7  8 x ", positions},
      {InputFormat::kCsv, "0,1,2,a,3,4\n", "9,5,-6,a b,7,8,x", positions},
  };
  const std::string room(fast_lane::kAhead, '\n');
  for (const auto& layout : layouts) {
    std::string good;
    for (int k = 0; k < 6; ++k) good += layout.row + "\n";
    for (std::size_t at = 0; at <= layout.row.size(); ++at) {
      for (int b = 0; b < 256; ++b) {
        if (b == '\n') continue;
        std::string row = layout.row;
        row.insert(at, 1, static_cast<char>(b));
        const std::string input =
            layout.header + good + row + "\n" + good + room;
        const Records records{Format::kTsv, false};
        ASSERT_EQ(
            run(input, 4096, true, records, layout.format, layout.reading),
            run(input, 4096, false, records, layout.format, layout.reading))
            << "byte " << b << " at " << at << " in " << row;
      }
    }
  }
}

// Path components and distances of every length from 1 to 11 bytes, at
// each 10^k and 10^k - 1 and their negatives, through the lane and the
// general path, in a later cycle of the dialogue (plain numbers) and tsv.
TEST(FastLaneTest, PathsOfEveryLength) {
  std::string input = "0 0 0 0\n";
  std::string expected_tsv;
  const std::string room(fast_lane::kWindow + fast_lane::kReach, '\n');
  for (int64_t power = 1; power <= 1000000000; power *= 10) {
    for (const int64_t d : {power, power - 1}) {
      for (const int64_t sign : {1, -1}) {
        const int64_t x2 = sign * d;
        input += "0 0 " + std::to_string(x2) + " 0\n";
        expected_tsv += "0\t0\t" + std::to_string(x2) + "\t0\t" +
                        std::to_string(x2) + "\t0\t" + std::to_string(d) + "\n";
        // A path of 11 bytes: from the far side of the range.
        const int64_t x1 = -sign * (2147483647 - d % 1000);
        input += std::to_string(x1) + " 0 " + std::to_string(x2) + " 0\n";
        const int64_t dx = x2 - x1;
        expected_tsv += std::to_string(x1) + "\t0\t" + std::to_string(x2) +
                        "\t0\t" + std::to_string(dx) + "\t0\t" +
                        std::to_string(dx < 0 ? -dx : dx) + "\n";
      }
    }
  }
  input += room;
  const Records tsv{Format::kTsv, false};
  const Outcome lane = run(input, 4096, true, tsv);
  EXPECT_EQ(lane.out, "0\t0\t0\t0\t0\t0\t0\n" + expected_tsv);
  EXPECT_EQ(lane, run(input, 4096, false, tsv));
  EXPECT_EQ(run(input, 4096, true), run(input, 4096, false));
}

// With the output's room cut at every size: the lane writes the whole
// cycles that fit, each as with room to spare, stops right after the last
// of them in the input, begins a cycle just when at least the room a cycle
// may need is left, and writes nothing past the room's end.
TEST(FastLaneTest, StopsWhereTheOutputHasNoRoomForACycle) {
  const std::string room(fast_lane::kWindow + fast_lane::kReach, '\n');
  std::string cycles;
  std::vector<std::size_t> ends = {0};  // after each cycle's fourth number
  for (int64_t i = 0; i < 12; ++i) {
    if (i > 0) cycles += "\n";
    cycles += std::to_string(i * 7 - 40) + " " +
              std::to_string(2147483647 - i * 123456789) + "\n" +
              std::to_string(-2147483648 + i * i * 9999999) + " " +
              std::to_string(i % 3);
    ends.push_back(cycles.size());
  }
  const std::string input = cycles + room;
  for (const Format format :
       {Format::kDialogue, Format::kTsv, Format::kCsv, Format::kJson}) {
    std::vector<std::string> written;  // by the first k cycles
    for (const std::size_t end : ends) {
      std::size_t taken = 0;
      written.push_back(
          lane_output(cycles.substr(0, end) + room, &taken, format));
      ASSERT_EQ(taken, end);
    }
    const std::size_t guard = 64;
    for (std::size_t size = 0; size <= written.back().size() + fast_lane::kRoom;
         ++size) {
      std::vector<char> out(size + guard, '#');
      const fast_lane::Stop stop =
          fast_lane::run(input.data(), input.data() + input.size(), out.data(),
                         out.data() + size, format);
      const std::size_t k = static_cast<std::size_t>(
          std::find(ends.begin(), ends.end(),
                    static_cast<std::size_t>(stop.in - input.data())) -
          ends.begin());
      ASSERT_LT(k, ends.size()) << "size " << size;
      EXPECT_EQ(std::string(out.data(), stop.out), written[k]) << size;
      // Its last cycle was begun with at least kRoom left; the next one
      // was not, for want of it.
      if (k > 0) {
        EXPECT_GE(size - written[k - 1].size(), fast_lane::kRoom) << size;
      }
      if (k + 1 < ends.size()) {
        EXPECT_LT(size - written[k].size(), fast_lane::kRoom) << size;
      }
      EXPECT_EQ(std::string(out.data() + size, guard), std::string(guard, '#'))
          << size;
    }
  }
}

// What the lane writes for a cycle, in each format.
TEST(FastLaneTest, WritesEachFormat) {
  const std::string room(fast_lane::kWindow + fast_lane::kReach, ' ');
  std::size_t taken = 0;
  EXPECT_EQ(lane_output("-2147483648 0 2147483647 -1" + room, &taken),
            "Enter the first point's coordinates: "
            "\nEnter the second point's coordinates: "
            "\nPoint 1 : (-2147483648 , 0)\nPoint 2 : (2147483647 , -1)\n"
            "Path    : (4294967295 , 1)\nDistance: 4294967295\n\n\n");
  EXPECT_EQ(lane_output("0 0 3 5" + room, &taken, Format::kTsv),
            "0\t0\t3\t5\t3\t-5\t5\n");
  EXPECT_EQ(lane_output("2 7 -4 1" + room, &taken, Format::kCsv),
            "2,7,-4,1,-6,6,6\n");
  EXPECT_EQ(lane_output("3 4 6 2" + room, &taken, Format::kJson),
            "{\"x1\":3,\"y1\":4,\"x2\":6,\"y2\":2,\"path_x\":3,\"path_y\":2,"
            "\"distance\":3}\n");
  // Too close to the end of the block: nothing is taken.
  std::string near_end = "3 4 6 2 ";
  near_end.resize(fast_lane::kWindow + fast_lane::kReach - 1, ' ');
  EXPECT_EQ(lane_output(near_end, &taken), "");
  EXPECT_EQ(taken, 0u);
  near_end.push_back(' ');
  lane_output(near_end, &taken);
  EXPECT_EQ(taken, 7u);
}

}  // namespace
