#include "large_buffer.h"

#if defined(__linux__)
#include <sys/mman.h>

#include <cstdint>
#endif

namespace {

#if defined(__linux__) && defined(MADV_HUGEPAGE)
// Maps `size` bytes rounded up to whole huge pages at a huge-page boundary
// and asks for huge pages there; null when the mapping fails. The mapping
// is made one huge page larger than needed and the unaligned ends given
// back, since mmap promises only a 4 KiB boundary.
char* map_huge(std::size_t size, std::size_t& mapped) {
  constexpr std::size_t kPage = LargeBuffer::kHugePage;
  mapped = (size + kPage - 1) / kPage * kPage;
  void* const area = ::mmap(nullptr, mapped + kPage, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(area);
  const std::uintptr_t aligned = (start + kPage - 1) / kPage * kPage;
  const std::size_t head = aligned - start;
  if (head != 0) ::munmap(area, head);
  ::munmap(reinterpret_cast<void*>(aligned + mapped), kPage - head);
  // Only advice: without transparent huge pages the kernel refuses it, and
  // the memory is what it would have been from the heap.
  ::madvise(reinterpret_cast<void*>(aligned), mapped, MADV_HUGEPAGE);
  return reinterpret_cast<char*>(aligned);
}
#endif

}  // namespace

LargeBuffer::LargeBuffer(std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (size >= kLeastHuge) {
    data_ = map_huge(size, mapped_);
    if (data_ != nullptr) return;
    mapped_ = 0;
  }
#endif
  data_ = new char[size];
}

LargeBuffer::~LargeBuffer() {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (mapped_ != 0) {
    ::munmap(data_, mapped_);
    return;
  }
#endif
  delete[] data_;
}
