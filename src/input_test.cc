#include "input.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "source_filters.h"
#include "test_support.h"

namespace {

Source named(std::string name, Source source) {
  source.name = std::move(name);
  return source;
}

Source failing(std::string name, int error) {
  Source source;
  source.read = [error](char*, std::size_t) {
    errno = error;
    return -1L;
  };
  return named(std::move(name), source);
}

std::string read_all(Input& in) {
  std::string text;
  while (in.peek() >= 0) {
    text.push_back(static_cast<char>(in.peek()));
    in.advance();
  }
  return text;
}

// Sources are read in turn as one stream; failed ones are told and skipped.
// A source's end ends its last line: "1 2" gets a line feed of its own.
TEST(InputTest, ReadsSourcesInTurn) {
  std::vector<Source> sources;
  sources.push_back(filtered(named("a", memory_source("1 2", 2))));
  sources.push_back(filtered(failing("b", ENOENT)));
  sources.push_back(filtered(named("c", memory_source(""))));
  sources.push_back(filtered(named("d", memory_source("\n3\n"))));
  Input in(std::move(sources), 4);
  std::vector<std::string> failures;
  in.set_failure_hook([&](const Source& source, int error) {
    failures.push_back(source.name + ":" + std::to_string(error));
  });
  EXPECT_EQ(read_all(in), "1 2\n\n3\n");
  EXPECT_EQ(failures, std::vector<std::string>{"b:" + std::to_string(ENOENT)});
}

// Filtered sources (source_filters_test.cc tests each filter): marks
// dropped, UTF-16 decoded and lone carriage returns ending lines, source by
// source, so lines are counted on what the filters give.
TEST(InputTest, FilteredSourcesAreCountedOnWhatTheFiltersGive) {
  std::vector<Source> sources;
  sources.push_back(filtered(named("a", memory_source("\xef\xbb\xbf"
                                                      "1\r2",
                                                      1))));
  sources.push_back(filtered(named("b", memory_source(std::string("\xff\xfe\r\0"
                                                                  "3\0",
                                                                  6)))));
  Input in(std::move(sources), 1);
  std::vector<std::string> seen;
  while (in.fill()) {
    const char c = *in.cursor();
    const Location where = in.location_of(in.cursor());
    seen.push_back(std::string(1, c) + "@" + where.source->name + ":" +
                   std::to_string(where.line));
    in.advance();
  }
  EXPECT_EQ(seen,
            (std::vector<std::string>{"1@a:1", "\n@a:1", "2@a:2", "\n@a:2",
                                      "\n@b:1", "3@b:2", "\n@b:2"}));
}

// Sources are read as given: a NUL byte or a carriage return is text here,
// and a binary file refused by its filter is a failure told as any other.
TEST(InputTest, SourcesAreReadAsGiven) {
  std::vector<Source> sources;
  sources.push_back(named("raw", memory_source(std::string("0d\r\0", 4))));
  sources.push_back(
      filtered(named("binary", memory_source(std::string("1 2\0", 4)))));
  sources.push_back(filtered(named("text", memory_source("3"))));
  Input in(std::move(sources));
  std::vector<std::string> failures;
  in.set_failure_hook([&](const Source& source, int error) {
    failures.push_back(source.name + ":" + std::to_string(error));
  });
  EXPECT_EQ(read_all(in), std::string("0d\r\0"
                                      "3\n",
                                      6));
  EXPECT_EQ(failures,
            std::vector<std::string>{"binary:" + std::to_string(kBinaryFile)});
}

// Lines are counted per source, across blocks; the end is placed at the
// last byte read.
TEST(InputTest, Locations) {
  for (const std::size_t capacity : {1, 3, 1 << 16}) {
    std::vector<Source> sources;
    sources.push_back(named("a", memory_source("x\n\ny\n")));
    sources.push_back(named("b", memory_source("\nz")));
    sources.push_back(named("c", memory_source("")));
    Input in(std::move(sources), capacity);
    std::vector<std::string> seen;
    while (in.fill()) {
      const char c = *in.cursor();
      if (c != '\n') {
        const Location where = in.location_of(in.cursor());
        seen.push_back(std::string(1, c) + "@" + where.source->name + ":" +
                       std::to_string(where.line));
      }
      in.advance();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"x@a:1", "y@a:3", "z@b:2"}))
        << "capacity " << capacity;
    EXPECT_EQ(in.end_location().source->name, "b");
    EXPECT_EQ(in.end_location().line, 2);
  }
}

// A read that fails without saying why is an input/output error.
TEST(InputTest, FailureWithoutErrnoIsAnInputOutputError) {
  Input in(failing("a", 0));
  int told = -1;
  in.set_failure_hook([&](const Source&, int error) { told = error; });
  EXPECT_EQ(in.peek(), -1);
  EXPECT_EQ(told, EIO);
}

// Line numbers go past 2^31 on every target, and line feeds are counted
// whole across the counters' widest runs (255 chunks of 16 bytes) and the
// bytes after the last whole chunk.
TEST(InputTest, LineNumbersBeyond32Bits) {
  const std::string text = "\n\n" + std::string(256 * 16 + 7, '\n') + "x";
  for (const std::size_t capacity : {3, 100, 1 << 16}) {
    Input in(memory_source(text), capacity);
    ASSERT_TRUE(in.fill());
    in.set_line(int64_t{1} << 31);
    while (*in.cursor() != 'x') {
      in.advance();
      ASSERT_TRUE(in.fill());
    }
    EXPECT_EQ(in.location_of(in.cursor()).line,
              (int64_t{1} << 31) + 2 + 256 * 16 + 7)
        << "capacity " << capacity;
  }
}

}  // namespace
