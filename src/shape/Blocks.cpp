// Blocks: mmap and mremap on Linux, the C library's heap everywhere.
#include "shape/Blocks.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lightstring {
namespace {

#if defined(__linux__)
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t roundUpToHugePages(std::size_t bytes) {
  if (bytes > SIZE_MAX - kHugePage) throw std::bad_alloc();
  return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

// A fresh mapping of bytes (a multiple of kHugePage) at an address aligned to kHugePage: mapped
// with one huge page more, then trimmed at both ends.
void* mapAligned(std::size_t bytes) {
  void* raw = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
  if (aligned > start) munmap(raw, aligned - start);
  const std::size_t after = kHugePage - (aligned - start);
  if (after > 0) munmap(reinterpret_cast<void*>(aligned + bytes), after);
  void* block = reinterpret_cast<void*>(aligned);
  // Only a hint: without it, or where the kernel declines, the block has small pages.
  madvise(block, bytes, MADV_HUGEPAGE);
  return block;
}

void* resizeLarge(void* block, std::size_t oldBytes, std::size_t kept, std::size_t& bytes) {
  const std::size_t mapped = roundUpToHugePages(bytes);
  void* grown = mapAligned(mapped);
  if (block != nullptr && Blocks::isLarge(oldBytes)) {
    // The old pages move to the new, aligned place, huge pages whole; the rest of the new mapping
    // stays as mapAligned made it. The copy is only for a kernel that refuses the move.
    if (mremap(block, oldBytes, oldBytes, MREMAP_MAYMOVE | MREMAP_FIXED, grown) == MAP_FAILED) {
      std::memcpy(grown, block, kept);
      munmap(block, oldBytes);
    }
  } else {
    if (kept > 0) std::memcpy(grown, block, kept);
    std::free(block);
  }
  bytes = mapped;
  return grown;
}
#endif

}  // namespace

bool Blocks::isLarge(std::size_t bytes) {
#if defined(__linux__)
  return bytes >= kLargeBlockBytes;
#else
  (void)bytes;
  return false;
#endif
}

void* Blocks::resize(void* block, std::size_t oldBytes, std::size_t kept, std::size_t& bytes) {
#if defined(__linux__)
  if (isLarge(bytes)) return resizeLarge(block, oldBytes, kept, bytes);
#else
  (void)oldBytes;
  (void)kept;
#endif
  void* moved = std::realloc(block, bytes);
  if (moved == nullptr) throw std::bad_alloc();
  return moved;
}

void Blocks::release(void* block, std::size_t bytes) {
  if (block == nullptr) return;
#if defined(__linux__)
  if (isLarge(bytes)) {
    munmap(block, bytes);
    return;
  }
#endif
  (void)bytes;
  std::free(block);
}

}  // namespace lightstring
