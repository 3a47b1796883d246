// HugePageAllocator: memory for a Region's containers, with large blocks mapped on huge pages.
#pragma once

#include <cstddef>
#include <limits>
#include <new>

namespace lightstring {

// A block of bytes, from the C++ heap or, from kLargeBlockBytes on and where the system has huge
// pages (Linux), a mapping of its own that asks for them: filling tens of megabytes of fresh
// memory a 4 KiB page fault at a time costs several times what writing it does.
void* allocateBlock(std::size_t bytes);
// Frees a block that allocateBlock gave for the same number of bytes.
void releaseBlock(void* block, std::size_t bytes) noexcept;

constexpr std::size_t kLargeBlockBytes = std::size_t{4} << 20;

// A standard allocator over allocateBlock, for std::vector and its kin.
template <class T>
struct HugePageAllocator {
  using value_type = T;

  HugePageAllocator() = default;
  template <class U>
  HugePageAllocator(const HugePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
      throw std::bad_array_new_length();
    return static_cast<T*>(allocateBlock(count * sizeof(T)));
  }
  void deallocate(T* block, std::size_t count) noexcept { releaseBlock(block, count * sizeof(T)); }

  friend bool operator==(const HugePageAllocator&, const HugePageAllocator&) { return true; }
};

}  // namespace lightstring
