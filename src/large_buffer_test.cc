#include "large_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t kHuge = LargeBuffer::kHugePage;

// Every size gives that many bytes to write and read back; from
// kLeastHuge up (on Linux) on a huge-page boundary, below it from the heap.
TEST(LargeBufferTest, HoldsEverySizeAndAlignsLargeOnes) {
  for (const std::size_t size :
       {std::size_t{1}, std::size_t{4096}, LargeBuffer::kLeastHuge - 1,
        LargeBuffer::kLeastHuge, kHuge - 1, kHuge, kHuge + 1,
        3 * kHuge + 12345}) {
    SCOPED_TRACE(size);
    LargeBuffer buffer(size);
    char* const data = buffer.get();
    for (std::size_t i = 0; i < size; i += 4093) data[i] = static_cast<char>(i);
    data[size - 1] = 'z';
    for (std::size_t i = 0; i + 1 < size; i += 4093) {
      ASSERT_EQ(data[i], static_cast<char>(i));
    }
    EXPECT_EQ(data[size - 1], 'z');
#if defined(__linux__)
    EXPECT_EQ(buffer.huge(), size >= LargeBuffer::kLeastHuge);
    if (buffer.huge()) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % kHuge, 0u);
    }
#else
    EXPECT_FALSE(buffer.huge());
#endif
  }
}

#if defined(__linux__) && GRID_DISTANCE_HOST_TESTS
// The kernel's own account of the mapping: /proc/self/smaps lists it whole
// (the unaligned ends given back), advised to take huge pages.
std::string mapping_of(const void* p) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  std::string found;
  const auto address = reinterpret_cast<std::uintptr_t>(p);
  while (std::getline(smaps, line)) {
    unsigned long long from = 0, to = 0;
    // A mapping's first line starts with its range; its fields' names
    // never read as one.
    if (std::sscanf(line.c_str(), "%llx-%llx ", &from, &to) == 2) {
      if (!found.empty()) break;
      if (from <= address && address < to) found = line + "\n";
      continue;
    }
    if (!found.empty()) found += line + "\n";
  }
  return found;
}

TEST(LargeBufferTest, OffersTheMappingAsHugePages) {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string enabled;
  std::getline(setting, enabled);
  if (enabled.empty() || enabled.find("[never]") != std::string::npos) {
    GTEST_SKIP() << "this kernel has no transparent huge pages: '" << enabled
                 << "'";
  }
  LargeBuffer buffer(LargeBuffer::kLeastHuge);
  buffer.get()[0] = 1;
  const std::string mapping = mapping_of(buffer.get());
  std::ostringstream range;
  range << std::hex << reinterpret_cast<std::uintptr_t>(buffer.get()) << '-'
        << reinterpret_cast<std::uintptr_t>(buffer.get()) + kHuge << ' ';
  EXPECT_EQ(mapping.rfind(range.str(), 0), 0u) << mapping;
  // "hg": advised to take huge pages.
  const std::size_t flags = mapping.find("\nVmFlags:");
  ASSERT_NE(flags, std::string::npos) << mapping;
  std::istringstream names(mapping.substr(flags + 9));
  std::string name;
  bool advised = false;
  while (names >> name) advised |= name == "hg";
  EXPECT_TRUE(advised) << mapping;
}
#endif

}  // namespace
