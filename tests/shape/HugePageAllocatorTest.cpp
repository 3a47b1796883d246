// Tests of HugePageAllocator: vectors of it keep their values in small and in mapped blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "shape/HugePageAllocator.h"

namespace lightstring {
namespace {

using Values = std::vector<std::uint32_t, HugePageAllocator<std::uint32_t>>;

bool holdsTheSequence(const Values& values, std::size_t count) {
  if (values.size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (values[i] != static_cast<std::uint32_t>(i * 2654435761u)) return false;
  }
  return true;
}

// Grown a value at a time from the C++ heap into mappings of three sizes, every byte of each
// block written and read back; then copied and moved.
TEST(HugePageAllocatorTest, VectorsKeepTheirValuesAcrossSmallAndLargeBlocks) {
  constexpr std::size_t kCount = 3 * kLargeBlockBytes / sizeof(std::uint32_t) + 7;
  Values values;
  for (std::size_t i = 0; i < kCount; ++i)
    values.push_back(static_cast<std::uint32_t>(i * 2654435761u));
  EXPECT_TRUE(holdsTheSequence(values, kCount));

  const Values copy(values);
  EXPECT_TRUE(holdsTheSequence(copy, kCount));
  Values moved(std::move(values));
  EXPECT_TRUE(holdsTheSequence(moved, kCount));
  moved.resize(kLargeBlockBytes / sizeof(std::uint32_t) - 1);  // just below a mapped block
  moved.shrink_to_fit();
  EXPECT_TRUE(holdsTheSequence(moved, kLargeBlockBytes / sizeof(std::uint32_t) - 1));
}

}  // namespace
}  // namespace lightstring
