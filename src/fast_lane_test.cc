#include "fast_lane.h"

#include <gtest/gtest.h>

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
            Records records = {}) {
  Outcome r;
  Source source = memory_source(input);
  source.name = "f";
  Input in(std::move(source), capacity);
  Output out(string_writer(r.out));
  Output err(string_writer(r.err));
  r.status = run_dialogue(in, out, err, {}, records, lane);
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
  };
  for (const auto& c : cases) {
    // The first cycle is always taken; the second only when plain.
    const std::string first = "1 1 1 1";
    std::size_t taken = 0;
    lane_output(first + " " + c.cycle + " " + room, &taken);
    EXPECT_EQ(taken, first.size() + (c.taken ? 1 + c.cycle.size() : 0))
        << c.cycle;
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
