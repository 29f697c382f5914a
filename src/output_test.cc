#include "output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "test_support.h"

namespace {

TEST(OutputTest, WritesInBlocksOnlyWhenFullOrFlushed) {
  std::string written;
  int writes = 0;
  Output out(
      [&](const char* data, std::size_t size) {
        ++writes;
        written.append(data, size);
        return true;
      },
      Output::kMaxReserve);
  const std::string block(Output::kMaxReserve, 'a');
  out.write(block + "bc");  // longer than the buffer
  EXPECT_EQ(written, block);
  out.write("de");
  EXPECT_EQ(writes, 1);
  EXPECT_TRUE(out.flush());
  EXPECT_EQ(written, block + "bcde");
}

TEST(OutputTest, TakePartialLineFlushesCompleteLines) {
  std::string written;
  Output out(string_writer(written));
  out.write("one\n\ntwo: ");
  EXPECT_EQ(out.take_partial_line(), "two: ");
  EXPECT_EQ(written, "one\n\n");
  out.write("\n");
  EXPECT_EQ(out.take_partial_line(), "");
  EXPECT_EQ(written, "one\n\n\n");
}

TEST(OutputTest, FailureIsKeptAndLaterTextDropped) {
  int writes = 0;
  Output out([&](const char*, std::size_t) {
    ++writes;
    errno = ENOSPC;
    return false;
  });
  out.write("x");
  EXPECT_FALSE(out.flush());
  out.write("y");
  EXPECT_FALSE(out.flush());
  EXPECT_TRUE(out.failed());
  EXPECT_EQ(out.error(), ENOSPC);
  EXPECT_EQ(writes, 1);
}

}  // namespace
