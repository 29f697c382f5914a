#include "retry.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(RetryTest, RetriesOnlyInterruptedCalls) {
  int calls = 0;
  // Interrupted twice, then done.
  EXPECT_EQ(retry_interrupted([&] {
              errno = ++calls < 3 ? EINTR : 0;
              return calls < 3 ? -1 : 7;
            }),
            7);
  EXPECT_EQ(calls, 3);
  // Any other failure is returned at once.
  calls = 0;
  EXPECT_EQ(retry_interrupted([&] {
              ++calls;
              errno = EIO;
              return -1;
            }),
            -1);
  EXPECT_EQ(calls, 1);
}

}  // namespace
