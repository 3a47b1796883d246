// Blocks: the memory behind a TrivialVector, with large blocks mapped on huge pages.
#pragma once

#include <cstddef>

namespace lightstring {

// A block of at least kLargeBlockBytes is mapped directly, aligned to the 2 MiB of a huge page and
// offered transparent huge pages: filling a fresh block of tens of megabytes a 4 KiB page fault at
// a time costs several times what writing it does. A growing large block keeps its pages, which
// the kernel moves rather than copies. Smaller blocks come from the C library. Where the system
// maps no huge pages every block comes from the C library.
struct Blocks {
  // The size from which a block is mapped where huge pages can be had.
  static constexpr std::size_t kLargeBlockBytes = std::size_t{4} << 20;

  // Whether a block of this size lives in its own mapping.
  static bool isLarge(std::size_t bytes);

  // A block of at least bytes (more than oldBytes: a block only grows) holding the first kept
  // bytes of block, which held oldBytes (block may be null with oldBytes 0). Sets bytes to the
  // size of the block returned, which may be larger for a large block. block is gone afterwards;
  // on failure throws std::bad_alloc and leaves it as it was.
  static void* resize(void* block, std::size_t oldBytes, std::size_t kept, std::size_t& bytes);

  // Frees a block of the size that resize reported for it (null with 0 does nothing).
  static void release(void* block, std::size_t bytes);
};

}  // namespace lightstring
