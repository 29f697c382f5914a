#include "output.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Short and interrupted writes are continued where they stopped; a write
// that takes nothing is a failure rather than a reason to try forever.
TEST(OutputTest, CompleteWriterContinuesShortWrites) {
  std::string written;
  int calls = 0;
  const WriteFn write =
      complete_writer([&](const char* data, std::size_t size) {
        if (++calls % 3 == 0) {
          errno = EINTR;
          return -1L;
        }
        const std::size_t n = std::min<std::size_t>(size, 3);
        written.append(data, n);
        return static_cast<long>(n);
      });
  EXPECT_TRUE(write("abcdefghij", 10));
  EXPECT_EQ(written, "abcdefghij");

  const WriteFn stuck =
      complete_writer([](const char*, std::size_t) { return 0L; });
  errno = 0;
  EXPECT_FALSE(stuck("x", 1));
  EXPECT_EQ(errno, ENOSPC);

  const WriteFn failing = complete_writer([](const char*, std::size_t) {
    errno = EIO;
    return -1L;
  });
  EXPECT_FALSE(failing("x", 1));
  EXPECT_EQ(errno, EIO);
}

// A write function that fails without saying why still fails the output.
TEST(OutputTest, FailureWithoutErrnoIsAnInputOutputError) {
  Output out([](const char*, std::size_t) {
    errno = 0;
    return false;
  });
  out.write("x");
  EXPECT_FALSE(out.flush());
  EXPECT_EQ(out.error(), EIO);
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
