#include "lane_kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

using fast_lane::kernels::kSpan;
using fast_lane::kernels::Shape;

// The kernels this machine can run besides the portable one, which is the
// reference.
struct Kernel {
  const char* name;
  Shape (*shape)(const char*);
};
std::vector<Kernel> vector_kernels() {
  std::vector<Kernel> kernels;
#if GRID_DISTANCE_HAVE_SSE2_KERNEL
  kernels.push_back({"sse2", fast_lane::kernels::sse2::shape});
#endif
#if GRID_DISTANCE_HAVE_NEON_KERNEL
  kernels.push_back({"neon", fast_lane::kernels::neon::shape});
#endif
  return kernels;
}

// Spans made of the bytes that matter (digits, white space, '-', '+') and
// others, each with every byte value at every place: every kernel gives
// the portable kernel's shape.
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
        const Shape expected = fast_lane::kernels::portable::shape(span.data());
        for (const Kernel& kernel : kernels) {
          const Shape got = kernel.shape(span.data());
          ASSERT_TRUE(got == expected)
              << kernel.name << " on \"" << span << "\" (byte " << b << " at "
              << at << "): length " << got.length() << " vs "
              << expected.length() << ", ended " << got.ended << " vs "
              << expected.ended;
        }
      }
    }
  }
}

// The portable kernel's shapes, as written by hand.
TEST(LaneKernelsTest, Shapes) {
  const struct {
    std::string span;
    Shape shape;
  } cases[] = {
      {"3 4 6 2         ", {1, 0, true}},
      {"2147483648\n     ", {8, 2, true}},
      {"2147483647x     ", {8, 2, false}},
      {"12345678901     ", {8, 3, true}},
      {"123456789012    ", {8, 3, false}},
      {"                ", {0, 0, true}},
      {"+5              ", {0, 0, false}},
      {"42\v             ", {2, 0, true}},
      {"42\x0e             ", {2, 0, false}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(fast_lane::kernels::portable::shape(c.span.data()) == c.shape)
        << c.span;
    EXPECT_TRUE(fast_lane::kernels::shape(c.span.data()) == c.shape) << c.span;
  }
}

}  // namespace
