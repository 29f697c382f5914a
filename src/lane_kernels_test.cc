#include "lane_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fast_lane.h"

namespace {

namespace kernels = fast_lane::kernels;
using kernels::kExactDigits;
using kernels::kSpan;
using kernels::kWidth;

// Whether this processor runs the kernel `name`.
bool runs(std::string_view name) {
  const auto here = fast_lane::kernels_here();
  return std::count(here.begin(), here.end(), name) != 0;
}

// Every kernel this machine can run, the portable one first.
struct Kernel {
  const char* name;
  uint64_t (*white_space)(const char*);
  uint64_t (*bytes_equal)(const char*, char);
  kernels::Digits (*digits_before)(const char*, unsigned);
  // Whether digits_before() tells digits from other bytes (AVX2's digits
  // are told by its classes of the window).
  bool tells_digits;
  kernels::Texts (*eight_digits)(uint32_t, uint32_t);
};
std::vector<Kernel> all_kernels() {
  std::vector<Kernel> all = {{"portable", kernels::portable::white_space,
                              kernels::portable::bytes_equal,
                              kernels::portable::digits_before, true,
                              kernels::portable::eight_digits}};
#if GRID_DISTANCE_HAVE_SSE2_KERNEL
  all.push_back({"sse2", kernels::sse2::white_space, kernels::sse2::bytes_equal,
                 kernels::sse2::digits_before, true,
                 kernels::sse2::eight_digits});
#endif
#if GRID_DISTANCE_HAVE_NEON_KERNEL
  all.push_back({"neon", kernels::neon::white_space, kernels::neon::bytes_equal,
                 kernels::neon::digits_before, true,
                 kernels::neon::eight_digits});
#endif
#if GRID_DISTANCE_HAVE_AVX2_LANE
  // Only where the processor runs it: its white space that of its
  // classes, its digits weighed two at a time (here the same twice, both
  // told apart in their own test), its eight digits SSE2's.
  if (runs("avx2")) {
    all.push_back({"avx2",
                   [](const char* p) {
                     return fast_lane::lanes::avx2_classify(p).spaces;
                   },
                   fast_lane::lanes::avx2_bytes_equal,
                   [](const char* end, unsigned count) {
                     return fast_lane::lanes::avx2_digits_pair(end, count, end,
                                                               count)
                         .first;
                   },
                   false, kernels::sse2::eight_digits});
  }
#endif
#if GRID_DISTANCE_HAVE_AVX512_LANE
  // Its classes and masks its own, its digits AVX2's.
  if (runs("avx512")) {
    all.push_back({"avx512",
                   [](const char* p) {
                     return fast_lane::lanes::avx512_classify(p).spaces;
                   },
                   fast_lane::lanes::avx512_bytes_equal,
                   [](const char* end, unsigned count) {
                     return fast_lane::lanes::avx2_digits_pair(end, count, end,
                                                               count)
                         .first;
                   },
                   false, kernels::sse2::eight_digits});
  } else {
    std::printf(
        "avx512: this processor does not run AVX-512 (F and BW), "
        "so its kernel is not tested here\n");
  }
#endif
  return all;
}

// What every kernel must answer, byte by byte.
uint64_t white_space_of(const std::string& window) {
  uint64_t mask = 0;
  for (std::size_t i = 0; i < kWidth; ++i) {
    const auto c = static_cast<unsigned char>(window[i]);
    if (c == ' ' || (c >= '\t' && c <= '\r')) mask |= uint64_t{1} << i;
  }
  return mask;
}
// The `count` bytes of `text` that end at `end`.
bool all_digits(const std::string& text, std::size_t end, unsigned count) {
  for (std::size_t i = end - count; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}
uint64_t value_of(const std::string& text, std::size_t end, unsigned count) {
  uint64_t value = 0;
  for (std::size_t i = end - count; i < end; ++i) {
    value = value * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  return value;
}

// Text made of the bytes that matter (digits, white space, '-') and others
// that lie next to them in value.
std::string random_text(std::mt19937& random, std::size_t size) {
  static const std::string kAlphabet =
      "0123456789 \t\n\v\f\r-+x\x0e\x08/:\x1f!\x80\x89\xa0\xff";
  std::string text;
  while (text.size() < size) {
    // Runs of digits as long as numbers get, and white space between.
    const int digits = static_cast<int>(random() % 13);
    for (int i = 0; i < digits; ++i) {
      text += static_cast<char>('0' + random() % 10);
    }
    text += kAlphabet[random() % kAlphabet.size()];
  }
  text.resize(size);
  return text;
}

// Calls `check(text, at, byte)` for each of `bases` with every byte value
// at every place, until an assertion fails.
template <typename Check>
void with_every_byte_at_every_place(const std::vector<std::string>& bases,
                                    Check check) {
  for (const std::string& base : bases) {
    for (std::size_t at = 0; at < base.size(); ++at) {
      for (int b = 0; b < 256; ++b) {
        std::string text = base;
        text[at] = static_cast<char>(b);
        check(text, at, b);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

// The build holds the kernel of its target (x86-64: SSE2, AArch64: NEON,
// the portable one everywhere), every kernel the processor runs is checked
// here, and the one used at start is the best of them (the portable one
// when the build is told so).
TEST(LaneKernelsTest, TheBuildHoldsTheKernelsOfItsTarget) {
  const auto here = fast_lane::kernels_here();
  EXPECT_NE(std::count(here.begin(), here.end(), GRID_DISTANCE_EXPECTED_KERNEL),
            0);
  EXPECT_EQ(here.back(), "portable");
  std::vector<std::string_view> checked;
  for (const Kernel& k : all_kernels()) checked.push_back(k.name);
  std::sort(checked.begin(), checked.end());
  std::vector<std::string_view> expected = here;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(checked, expected);
  // Every lane the build holds has its run of the suites (the build's
  // list of kernels to test, in the same order).
  std::string built;
  for (const std::string_view name : fast_lane::kernels_built()) {
    built += (built.empty() ? "" : ",") + std::string(name);
  }
  EXPECT_EQ(built, GRID_DISTANCE_TESTED_KERNELS);
  // The kernel asked for from outside (each is tested so from one build),
  // else the best.
  const char* wanted = std::getenv(fast_lane::kKernelVariable);
  if (wanted != nullptr && *wanted != '\0') {
    EXPECT_EQ(fast_lane::kernel_name(), wanted);
  } else {
#if GRID_DISTANCE_PORTABLE_KERNEL
    EXPECT_EQ(fast_lane::kernel_name(), "portable");
#else
    EXPECT_EQ(fast_lane::kernel_name(), here.front());
#endif
  }
}

// Windows with every byte value at every place: each kernel's mask is the
// bytes that are white space.
TEST(LaneKernelsTest, WhiteSpaceIsEveryBlankTabToReturn) {
  std::mt19937 random(20261214);
  std::vector<std::string> windows = {std::string(kWidth, ' '),
                                      std::string(kWidth, '7')};
  for (int k = 0; k < 20; ++k) windows.push_back(random_text(random, kWidth));
  for (const Kernel& kernel : all_kernels()) {
    with_every_byte_at_every_place(
        windows, [&](const std::string& window, std::size_t at, int b) {
          ASSERT_EQ(kernel.white_space(window.data()), white_space_of(window))
              << kernel.name << ": byte " << b << " at " << at;
        });
  }
}

#if GRID_DISTANCE_HAVE_AVX2_LANE
// Windows with every byte value at every place: the classes of a kernel
// that classifies are the bytes that are white space, minus signs, and
// neither white space, digits nor minus signs.
void check_classes(kernels::Classes (*classify)(const char*)) {
  std::mt19937 random(20261217);
  std::vector<std::string> windows = {std::string(kWidth, '-'),
                                      std::string(kWidth, '0')};
  for (int k = 0; k < 12; ++k) windows.push_back(random_text(random, kWidth));
  with_every_byte_at_every_place(
      windows, [&](const std::string& window, std::size_t at, int b) {
        kernels::Classes expected{};
        for (std::size_t i = 0; i < kWidth; ++i) {
          const auto c = static_cast<unsigned char>(window[i]);
          const uint64_t bit = uint64_t{1} << i;
          const bool space = c == ' ' || (c >= '\t' && c <= '\r');
          const bool digit = c >= '0' && c <= '9';
          if (space) expected.spaces |= bit;
          if (c == '-') expected.minus |= bit;
          if (!space && !digit && c != '-') expected.others |= bit;
        }
        const kernels::Classes got = classify(window.data());
        ASSERT_EQ(got.spaces, expected.spaces) << "byte " << b << " at " << at;
        ASSERT_EQ(got.minus, expected.minus) << "byte " << b << " at " << at;
        ASSERT_EQ(got.others, expected.others) << "byte " << b << " at " << at;
      });
}

TEST(LaneKernelsTest, Avx2ClassesAreByteByByte) {
  if (!runs("avx2")) GTEST_SKIP() << "this processor does not run AVX2";
  check_classes(fast_lane::lanes::avx2_classify);
}
#endif

#if GRID_DISTANCE_HAVE_AVX512_LANE
TEST(LaneKernelsTest, Avx512ClassesAreByteByByte) {
  if (!runs("avx512")) {
    GTEST_SKIP() << "this processor does not run AVX-512 (F and BW): the "
                    "kernel is absent here by design";
  }
  check_classes(fast_lane::lanes::avx512_classify);
}
#endif

#if GRID_DISTANCE_HAVE_AVX2_LANE
// Two runs of digits of every pair of counts, each in its own text: the
// AVX2 kernel weighs both at once, each exactly (up to kSpan - 1 digits).
TEST(LaneKernelsTest, Avx2WeighsTwoNumbersAtOnce) {
  if (!runs("avx2")) GTEST_SKIP() << "this processor does not run AVX2";
  std::mt19937 random(20261219);
  for (int k = 0; k < 200; ++k) {
    std::string a = "-x ", b = "\n9 ";
    for (std::size_t i = 0; i < 2 * kSpan; ++i) {
      a += static_cast<char>('0' + random() % 10);
      b += static_cast<char>('0' + random() % 10);
    }
    for (unsigned count_a = 0; count_a < kSpan; ++count_a) {
      for (unsigned count_b = 0; count_b < kSpan; ++count_b) {
        const kernels::DigitsPair got = fast_lane::lanes::avx2_digits_pair(
            a.data() + a.size(), count_a, b.data() + b.size(), count_b);
        ASSERT_EQ(got.first.value, value_of(a, a.size(), count_a)) << a;
        ASSERT_EQ(got.second.value, value_of(b, b.size(), count_b)) << b;
      }
    }
  }
}

// Magnitudes of every length, each side of every power of ten, with every
// digit changed from 0 or 9, the largest, and random ones, in either half:
// the AVX2 kernel writes each as the standard library does, as a component
// and as the distance.
TEST(LaneKernelsTest, Avx2WritesTwoMagnitudes) {
  if (!runs("avx2")) GTEST_SKIP() << "this processor does not run AVX2";
  std::vector<uint32_t> values = {
      0, 1, 9, 4294967295u, 4294967294u, 4200000000u, 4000000000u};
  for (uint64_t power = 10; power <= 1000000000; power *= 10) {
    values.push_back(static_cast<uint32_t>(power - 1));
    values.push_back(static_cast<uint32_t>(power));
    values.push_back(static_cast<uint32_t>(power + 1));
    for (uint64_t digit = 1; digit <= 9; ++digit) {
      values.push_back(static_cast<uint32_t>(digit * power / 10));
      values.push_back(static_cast<uint32_t>(power - 1 - digit * power / 10));
    }
  }
  std::mt19937 random(20261220);
  for (int k = 0; k < 2000; ++k) values.push_back(random() >> (random() % 32));
  for (std::size_t i = 0; i < values.size(); ++i) {
    const uint32_t a = values[i];
    const uint32_t b = values[(i * 7 + 3) % values.size()];
    const auto got = fast_lane::lanes::avx2_decimals(a, b);
    for (int k : {0, 2}) {
      ASSERT_EQ(got[k], std::to_string(a)) << a << " beside " << b;
      ASSERT_EQ(got[k + 1], std::to_string(b)) << b << " beside " << a;
    }
  }
}
#endif

// Windows with every byte value at every place: each kernel's mask of one
// byte (a line feed, each separator, and bytes next to them in value) is
// where that byte is.
TEST(LaneKernelsTest, BytesEqualIsWhereTheByteIs) {
  std::mt19937 random(20261216);
  std::vector<std::string> windows = {std::string(kWidth, ','),
                                      std::string(kWidth, '\0')};
  for (int k = 0; k < 6; ++k) windows.push_back(random_text(random, kWidth));
  for (const Kernel& kernel : all_kernels()) {
    for (const char c : {'\n', '\t', ',', ';', '\0', '\x7f', '\x80', '\xff'}) {
      with_every_byte_at_every_place(
          windows, [&](const std::string& window, std::size_t at, int b) {
            uint64_t expected = 0;
            for (std::size_t i = 0; i < kWidth; ++i) {
              if (window[i] == c) expected |= uint64_t{1} << i;
            }
            ASSERT_EQ(kernel.bytes_equal(window.data(), c), expected)
                << kernel.name << ": byte " << b << " at " << at << " for "
                << int{static_cast<unsigned char>(c)};
          });
    }
  }
}

// Runs with every byte value at every place, read at every count that
// ends at their end, kSpan bytes of other text on either side: each kernel
// says whether the bytes are all digits and, when they are and no more
// than a plain number has, their value.
TEST(LaneKernelsTest, ReadsEveryRunOfDigits) {
  std::mt19937 random(20261215);
  std::vector<std::string> runs = {
      "      2147483648", "   4294967295 -1",       "9999999999999999",
      "0000000000000000", "\n\n\n\n\n\n1000000000", "0123456789012345",
  };
  for (int k = 0; k < 30; ++k) {
    std::string run;
    for (std::size_t i = 0; i < kSpan; ++i) {
      run += static_cast<char>('0' + random() % 10);
    }
    runs.push_back(run);
  }
  for (const Kernel& kernel : all_kernels()) {
    with_every_byte_at_every_place(
        runs, [&](const std::string& run, std::size_t, int) {
          const std::string text = "x9-" + std::string(kSpan - 3, '5') + run +
                                   std::string(kSpan, '8');
          const std::size_t end = kSpan + run.size();
          for (unsigned count = 0; count < kSpan; ++count) {
            const kernels::Digits got =
                kernel.digits_before(text.data() + end, count);
            const bool all = all_digits(text, end, count);
            if (kernel.tells_digits) {
              ASSERT_EQ(got.not_all == 0, all)
                  << kernel.name << ": \"" << run << "\" at count " << count;
            }
            if (all && count <= kExactDigits) {
              ASSERT_EQ(got.value, value_of(text, end, count))
                  << kernel.name << ": \"" << run << "\" at count " << count;
            }
          }
        });
  }
}

// The eight digits of a number below 10^8, with leading zeros, as the
// bytes of a word whose lowest byte is the first.
std::string eight_digits_of(uint32_t v) {
  std::string text(8, '0');
  for (int i = 7; i >= 0; --i, v /= 10)
    text[i] = static_cast<char>('0' + v % 10);
  return text;
}
std::string text_of(uint64_t word) {
  std::string text;
  for (int i = 0; i < 8; ++i) text += static_cast<char>(word >> (8 * i));
  return text;
}

// Every value with one digit changed from 0 or 9, each side of every power
// of ten, and random ones, in either place of the pair: each kernel writes
// the digits.
TEST(LaneKernelsTest, WritesEightDigitsOfTwoNumbers) {
  std::vector<uint32_t> values = {0, 99999999};
  for (uint32_t power = 1; power <= 10000000; power *= 10) {
    for (uint32_t digit = 1; digit <= 9; ++digit) {
      values.push_back(digit * power);
      values.push_back(99999999 - digit * power);
    }
    values.push_back(power - 1);
    values.push_back(power + 1);
  }
  std::mt19937 random(20261216);
  for (int k = 0; k < 2000; ++k) values.push_back(random() % 100000000);
  for (const Kernel& kernel : all_kernels()) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      const uint32_t a = values[i];
      const uint32_t b = values[(i * 7 + 3) % values.size()];
      const kernels::Texts texts = kernel.eight_digits(a, b);
      ASSERT_EQ(text_of(texts.first), eight_digits_of(a))
          << kernel.name << ": " << a << " beside " << b;
      ASSERT_EQ(text_of(texts.second), eight_digits_of(b))
          << kernel.name << ": " << b << " beside " << a;
    }
  }
}

// Line feeds counted in texts of every length up to a few chunks, past the
// 255 chunks one pass of counters holds, and made of nothing else (every
// counter full): as many as there are, from every starting place.
TEST(LaneKernelsTest, CountsEveryLineFeed) {
  std::mt19937 random(20261217);
  std::vector<std::string> texts;
  for (std::size_t n = 0; n <= 80; ++n) texts.push_back(random_text(random, n));
  texts.push_back(random_text(random, 255 * 16 + 37));
  texts.push_back(std::string(255 * 16 * 2 + 5, '\n'));
  for (std::string& text : texts) {
    for (char& c : text) {
      if (random() % 3 == 0) c = '\n';  // many, at random places
    }
    for (std::size_t from = 0; from < std::min<std::size_t>(text.size(), 17);
         ++from) {
      const auto expected = std::count(text.begin() + from, text.end(), '\n');
      ASSERT_EQ(kernels::count_equal(text.data() + from,
                                     text.data() + text.size(), '\n'),
                expected)
          << "length " << text.size() << " from " << from;
    }
  }
}

// The extremes of a plain number by hand, through every kernel: the
// digits end where the text does.
TEST(LaneKernelsTest, ReadsTheExtremes) {
  const struct {
    std::string text;
    unsigned count;
    bool all;
    uint64_t value;
  } cases[] = {
      {"0", 1, true, 0},
      {"2147483647", 10, true, 2147483647},
      {"-2147483648", 10, true, 2147483648},
      {"x9999999999", 10, true, 9999999999},
      {"1234567890", 9, true, 234567890},
      {"12345678x0", 10, false, 0},
      {"-5", 2, false, 0},
      {"-", 0, true, 0},
  };
  for (const Kernel& kernel : all_kernels()) {
    for (const auto& c : cases) {
      // Room on either side, as in a window.
      const std::string text =
          std::string(kSpan, ' ') + c.text + std::string(kSpan, ' ');
      const kernels::Digits got =
          kernel.digits_before(text.data() + kSpan + c.text.size(), c.count);
      if (kernel.tells_digits) {
        EXPECT_EQ(got.not_all == 0, c.all) << kernel.name << ": " << c.text;
      }
      if (c.all) {
        EXPECT_EQ(got.value, c.value) << kernel.name << ": " << c.text;
      }
    }
  }
}

}  // namespace
