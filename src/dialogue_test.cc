#include "dialogue.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

const char kExampleReport[] =
    "Enter the first point's coordinates: "
    "\nEnter the second point's coordinates: "
    "\nPoint 1 : (3 , 4)\n"
    "Point 2 : (6 , 2)\n"
    "Path    : (3 , 2)\n"
    "Distance: 3\n"
    "\n\n"
    "Enter the first point's coordinates: \n";

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome run(Source source, std::size_t out_capacity = 1 << 16) {
  Outcome r;
  Input in(std::move(source));
  Output out(string_writer(r.out), out_capacity);
  Output err(string_writer(r.err));
  r.status = run_dialogue(in, out, err);
  return r;
}

TEST(DialogueTest, SameBytesWhateverPiecesTheInputArrivesIn) {
  for (const std::size_t piece : {1, 2, 5, 1 << 20}) {
    const Outcome r = run(memory_source("3 4\n6 2\n", piece));
    EXPECT_EQ(r.out, kExampleReport) << "pieces of " << piece;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
  // The smallest output buffer, which fills every cycle, changes nothing.
  EXPECT_EQ(run(memory_source("3 4\n6 2\n"), 1).out, kExampleReport);
}

// Everything written so far reaches the screen before each wait for input.
TEST(DialogueTest, OutputIsFlushedBeforeEveryRead) {
  std::string out_text, err_text;
  std::vector<std::string> seen_at_read;
  auto lines = std::make_shared<std::vector<std::string>>(
      std::vector<std::string>{"3\n", "4\n", "6 2\n"});
  Input in(reading([&](char* buffer, std::size_t) {
    seen_at_read.push_back(out_text);
    if (lines->empty()) return 0L;
    const std::string line = lines->front();
    lines->erase(lines->begin());
    line.copy(buffer, line.size());
    return static_cast<long>(line.size());
  }));
  Output out(string_writer(out_text));
  Output err(string_writer(err_text));
  EXPECT_EQ(run_dialogue(in, out, err), 0);

  const std::string first = "Enter the first point's coordinates: ";
  const std::string second = first + "\nEnter the second point's coordinates: ";
  const std::vector<std::string> expected = {
      first, first, second,
      std::string(kExampleReport, sizeof kExampleReport - 2)};
  EXPECT_EQ(seen_at_read, expected);
}

// A source that is ready (a regular file, a pipe holding input) is read
// without flushing first: the output goes out in full blocks and at the end.
TEST(DialogueTest, NoFlushBeforeAReadThatCannotWait) {
  std::string out_text, err_text;
  int writes = 0;
  Source source = memory_source("3 4\n6 2\n", 3);
  source.ready = [] { return true; };
  Input in(std::move(source), 4);
  Output out([&](const char* data, std::size_t size) {
    ++writes;
    out_text.append(data, size);
    return true;
  });
  Output err(string_writer(err_text));
  EXPECT_EQ(run_dialogue(in, out, err), 0);
  EXPECT_EQ(out_text, kExampleReport);
  EXPECT_EQ(writes, 1);
}

// A line editor is handed the unfinished output line as its prompt and
// draws it itself; the rest of the output is the same.
TEST(DialogueTest, LineEditorGetsThePromptLine) {
  std::vector<std::string> prompts;
  const Outcome r = run(memory_source("3\n4 6 2\n", 2, &prompts));
  // Each read that may wait is handed the prompt asked for since the last
  // one (none: empty), so that each prompt is drawn once.
  const std::vector<std::string> expected_prompts = {
      "Enter the first point's coordinates: ", "",
      "Enter the second point's coordinates: ", "",
      "Enter the first point's coordinates: "};
  EXPECT_EQ(prompts, expected_prompts);
  EXPECT_EQ(r.out,
            "\n"
            "\nPoint 1 : (3 , 4)\n"
            "Point 2 : (6 , 2)\n"
            "Path    : (3 , 2)\n"
            "Distance: 3\n"
            "\n\n"
            "\n");
  EXPECT_EQ(r.status, 0);
}

// A line longer than the input block: every prompt reaches the screen once,
// drawn by the editor when it waits for a line, else written in its place.
TEST(DialogueTest, EveryPromptShownForALineLongerThanTheBlock) {
  std::string screen, err_text;
  Input in(edited_lines_source({"1 2 3 4 5 6 7 8 9", "1", "2 3"}, screen), 8);
  Output out(string_writer(screen));
  Output err(string_writer(err_text));
  EXPECT_EQ(run_dialogue(in, out, err), 0);
  const std::string p1 = "Enter the first point's coordinates: ";
  const std::string p2 = "\nEnter the second point's coordinates: ";
  EXPECT_EQ(screen, p1 + "1 2 3 4 5 6 7 8 9\n" + p2 +
                        "\nPoint 1 : (1 , 2)\nPoint 2 : (3 , 4)\n"
                        "Path    : (2 , -2)\nDistance: 2\n\n\n" +
                        p1 + p2 +
                        "\nPoint 1 : (5 , 6)\nPoint 2 : (7 , 8)\n"
                        "Path    : (2 , -2)\nDistance: 2\n\n\n" +
                        p1 + "1\n" + p2 + "2 3\n" +
                        "\nPoint 1 : (9 , 1)\nPoint 2 : (2 , 3)\n"
                        "Path    : (-7 , -2)\nDistance: 7\n\n\n" +
                        p1 + "\n");
  EXPECT_EQ(err_text, "");
}

TEST(DialogueTest, FailedWriteIsReportedAndEndsTheRun) {
  int reads = 0;
  Input in(reading([&](char* buffer, std::size_t) {
    ++reads;
    buffer[0] = '1';
    buffer[1] = '\n';
    return 2L;  // endless input
  }));
  Output out([](const char*, std::size_t) {
    errno = ENOSPC;
    return false;
  });
  std::string err_text;
  Output err(string_writer(err_text));
  EXPECT_EQ(run_dialogue(in, out, err), 1);
  EXPECT_EQ(err_text,
            "grid-distance: cannot write output: No space left on device\n");
  EXPECT_EQ(reads, 0);
}

// Output that fails only when it is closed (as a network file system
// reports a delayed write error): the run reports it and fails.
TEST(DialogueTest, FailureAtCloseIsReported) {
  std::string out_text, err_text;
  int closes = 0;
  Input in(memory_source("3 4\n6 2\n"));
  Output out(string_writer(out_text), 1 << 16, [&] {
    ++closes;
    errno = EIO;
    return false;
  });
  Output err(string_writer(err_text));
  EXPECT_EQ(run_dialogue(in, out, err), 1);
  EXPECT_EQ(out_text, kExampleReport);
  EXPECT_EQ(err_text,
            "grid-distance: cannot write output: Input/output error\n");
  EXPECT_EQ(closes, 1);
}

}  // namespace
