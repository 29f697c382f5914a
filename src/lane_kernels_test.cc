#include "lane_kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

using fast_lane::kernels::Digits;
using fast_lane::kernels::kMaxValueLength;
using fast_lane::kernels::kSpan;

// What a kernel's reading means to the lane: the digits, their value when
// exact, whether white space ends them, and where the next number starts
// (the white space after the counted gap looked at when the kernel left it
// open).
struct Meaning {
  unsigned length;
  uint64_t value;
  bool ended;
  std::size_t next;
  bool operator==(const Meaning& o) const {
    return length == o.length && value == o.value && ended == o.ended &&
           next == o.next;
  }
};
Meaning meaning(const std::string& span, const Digits& d) {
  std::size_t next = d.length + d.gap;
  if (d.gap_open) {
    while (next < span.size() &&
           fast_lane::kernels::is_space(static_cast<unsigned char>(span[next])))
      ++next;
  }
  return {d.length, d.length <= kMaxValueLength ? d.value : 0, d.ended(), next};
}
std::ostream& operator<<(std::ostream& os, const Meaning& m) {
  return os << "length " << m.length << ", value " << m.value << ", ended "
            << m.ended << ", next number at " << m.next;
}

// The kernels this machine can run besides the portable one, which is the
// reference.
struct Kernel {
  const char* name;
  Digits (*read)(const char*);
};
std::vector<Kernel> vector_kernels() {
  std::vector<Kernel> kernels;
#if GRID_DISTANCE_HAVE_SSE2_KERNEL
  kernels.push_back({"sse2", fast_lane::kernels::sse2::read});
#endif
#if GRID_DISTANCE_HAVE_NEON_KERNEL
  kernels.push_back({"neon", fast_lane::kernels::neon::read});
#endif
  return kernels;
}

// Spans made of the bytes that matter (digits, white space, '-', '+') and
// others, each with every byte value at every place: every kernel means
// what the portable kernel means.
TEST(LaneKernelsTest, EveryKernelAgreesWithThePortableOne) {
  const std::vector<Kernel> kernels = vector_kernels();
  std::cout << "[ kernels  ] the build uses " << fast_lane::kernels::kName
            << "; compared with portable:";
  for (const Kernel& k : kernels) std::cout << " " << k.name;
  std::cout << (kernels.empty() ? " none on this machine" : "") << "\n";

  std::vector<std::string> spans = {
      std::string(kSpan, '7'),  "-" + std::string(kSpan - 1, '9'),
      "-2147483648 1 2 ",       "12345678901 ....",
      "1234567890\t\t\t\t\t\t", "0 0 0 0 0 0 0 0 ",
      std::string(kSpan, ' '),
  };
  std::mt19937 random(20261214);
  const std::string alphabet = "0123456789 \t\n\v\f\r-+x\x0e\x08/:\x80\xff";
  for (int k = 0; k < 200; ++k) {
    std::string span;
    const int digits = static_cast<int>(random() % 13);
    for (int i = 0; i < digits; ++i)
      span += static_cast<char>('0' + random() % 10);
    while (span.size() < kSpan) {
      span += alphabet[random() % alphabet.size()];
    }
    spans.push_back(span.substr(0, kSpan));
  }
  for (const std::string& base : spans) {
    for (std::size_t at = 0; at < kSpan; ++at) {
      for (int b = 0; b < 256; ++b) {
        std::string span = base;
        span[at] = static_cast<char>(b);
        const Meaning expected =
            meaning(span, fast_lane::kernels::portable::read(span.data()));
        for (const Kernel& kernel : kernels) {
          const Meaning got = meaning(span, kernel.read(span.data()));
          ASSERT_TRUE(got == expected)
              << kernel.name << " on \"" << span << "\" (byte " << b << " at "
              << at << "): " << got << " vs " << expected;
        }
      }
    }
  }
}

// What the portable kernel and the kernel of the build read, as written by
// hand.
TEST(LaneKernelsTest, Readings) {
  const struct {
    std::string span;
    Meaning meaning;
  } cases[] = {
      {"3 4 6 2         ", {1, 3, true, 2}},
      {"0\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n", {1, 0, true, 16}},
      {"2147483648\n     ", {10, 2147483648, true, 16}},
      {"4294967295\t\t-1  ", {10, 4294967295, true, 12}},
      {"9999999999 x    ", {10, 9999999999, true, 11}},
      {"2147483647x     ", {10, 2147483647, false, 10}},
      {"12345678901     ", {11, 0, true, 16}},
      {"123456789012    ", {11, 0, false, 11}},
      {"                ", {0, 0, true, 16}},
      {"+5              ", {0, 0, false, 0}},
      {"42\v             ", {2, 42, true, 16}},
      {"42\x0e             ", {2, 42, false, 2}},
      {"00000000000000017", {11, 0, false, 11}},
      {"0000000017 9    ", {10, 17, true, 11}},
  };
  for (const auto& c : cases) {
    const std::string span = c.span.substr(0, kSpan);
    EXPECT_EQ(meaning(span, fast_lane::kernels::portable::read(span.data())),
              c.meaning)
        << c.span;
    EXPECT_EQ(meaning(span, fast_lane::kernels::read(span.data())), c.meaning)
        << c.span;
  }
}

}  // namespace
