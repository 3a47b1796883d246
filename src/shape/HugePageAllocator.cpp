// HugePageAllocator: large blocks mapped with mmap on Linux, everything else from the C++ heap.
#include "shape/HugePageAllocator.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lightstring {

#if defined(__linux__)
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Large blocks are mapped in whole huge pages, so that none of their pages is a small one.
std::size_t mappedBytes(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

}  // namespace

void* allocateBlock(std::size_t bytes) {
  if (bytes < kLargeBlockBytes) return ::operator new(bytes);
  if (bytes > SIZE_MAX - 2 * kHugePage) throw std::bad_alloc();
  const std::size_t size = mappedBytes(bytes);
  // The kernel backs only aligned 2 MiB ranges with huge pages: map one more, trim both ends.
  void* raw =
      mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
  if (aligned > start) munmap(raw, aligned - start);
  munmap(reinterpret_cast<void*>(aligned + size), kHugePage - (aligned - start));
  void* block = reinterpret_cast<void*>(aligned);
  // A hint only: where the kernel declines, the block has small pages and works the same.
  madvise(block, size, MADV_HUGEPAGE);
  return block;
}

void releaseBlock(void* block, std::size_t bytes) noexcept {
  if (bytes < kLargeBlockBytes) {
    ::operator delete(block);
  } else {
    munmap(block, mappedBytes(bytes));
  }
}

#else

void* allocateBlock(std::size_t bytes) { return ::operator new(bytes); }

void releaseBlock(void* block, std::size_t) noexcept { ::operator delete(block); }

#endif

}  // namespace lightstring
