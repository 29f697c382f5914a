#ifndef GRID_DISTANCE_LARGE_BUFFER_H_
#define GRID_DISTANCE_LARGE_BUFFER_H_

#include <cstddef>

// The memory of the input's block and the output's buffer: uninitialised
// bytes, owned. A long run touches every page of both; each first touch of
// a 4 KiB page is a page fault, some 10 microseconds on a virtual machine,
// so a buffer of a quarter of a MiB or more is placed on a huge-page
// boundary and offered to the kernel as a transparent huge page where the
// system has them (Linux): one fault for all of it. Smaller buffers, and
// every buffer elsewhere, are plain heap memory.
class LargeBuffer {
 public:
  // The huge page the kernel may back a large buffer with, and the least
  // size that asks for one (below it the page's zeroing would cost more
  // than the faults it saves).
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;
  static constexpr std::size_t kLeastHuge = kHugePage / 8;

  explicit LargeBuffer(std::size_t size);
  ~LargeBuffer();
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;

  char* get() const { return data_; }
  // Whether the memory was mapped on a huge-page boundary and offered as
  // a huge page (the kernel may still back it with small pages).
  bool huge() const { return mapped_ != 0; }

 private:
  char* data_;
  std::size_t mapped_ = 0;  // the mapping's size; 0 for heap memory
};

#endif  // GRID_DISTANCE_LARGE_BUFFER_H_
