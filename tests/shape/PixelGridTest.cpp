// Tests of PixelGrid and the builder's picture access over it.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "shape/ColorRef.h"
#include "shape/PixelGrid.h"
#include "shape/PixelGridAccess.h"

namespace lightstring {
namespace {

// Checks that PixelGrid answers kColorInvalid for points outside and ignores writes there, refuses
// negative sizes, and shows the same pixels and size through PixelGridAccess. The shape builder
// relies on the answer outside, as it reads past the right and bottom edges of a picture.
constexpr ColorRef kFill = 0x123456;
constexpr std::int32_t kLow = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHigh = std::numeric_limits<std::int32_t>::max();

TEST(PixelGridTest, EveryPointOutsideReadsAsInvalid) {
  const PixelGrid grid(3, 2, kFill);
  const struct {
    std::int32_t x;
    // The extremes of int32 are there because a bounds check that does arithmetic on x or y could
    // overflow at them.
    std::int32_t y;
  } outside[] = {{-1, 0}, {0, -1},   {3, 0},     {0, 2},         {3, 2},
                 {4, 1},  {kLow, 0}, {0, kHigh}, {kHigh, kHigh}, {kLow, kLow}};
  for (const auto& point : outside) {
    SCOPED_TRACE(::testing::Message() << "(" << point.x << ", " << point.y << ")");
    EXPECT_EQ(grid.pixel(point.x, point.y), kColorInvalid);
  }
  // A default grid has no pixels, so even (0, 0) is outside.
  EXPECT_EQ(PixelGrid().pixel(0, 0), kColorInvalid);
}

TEST(PixelGridTest, SetPixelWritesInsideAndIgnoresOutside) {
  PixelGrid grid(3, 2, kFill);
  grid.setPixel(2, 1, 0xABCDEF);
  grid.setPixel(3, 1, 0x000001);
  grid.setPixel(-1, 0, 0x000001);
  grid.setPixel(0, 2, 0x000001);

  for (std::int32_t y = 0; y < 2; ++y) {
    // The whole grid is compared, so an outside write that landed on another pixel would show.
    for (std::int32_t x = 0; x < 3; ++x) {
      EXPECT_EQ(grid.pixel(x, y), x == 2 && y == 1 ? 0xABCDEFu : kFill) << x << ", " << y;
    }
  }
}

TEST(PixelGridTest, NegativeSizeIsRefused) {
  EXPECT_THROW(PixelGrid(-1, 2, kFill), std::invalid_argument);
  EXPECT_THROW(PixelGrid(2, -1, kFill), std::invalid_argument);
}

TEST(PixelGridTest, AccessAnswersTheGrid) {
  PixelGrid grid(2, 3, kFill);
  grid.setPixel(1, 2, 0x00FF00);
  PixelGridAccess access(grid);

  EXPECT_TRUE(access.createScratchSurface());
  const PictureHeader header = access.readHeader();
  EXPECT_EQ(header.bmWidth, 2);
  EXPECT_EQ(header.bmHeight, 3);
  EXPECT_EQ(access.getPixel(1, 2), 0x00FF00u);
  EXPECT_EQ(access.getPixel(0, 0), kFill);
  // x = 2 is just past the last column; the access hands on the grid's answer for it.
  EXPECT_EQ(access.getPixel(2, 2), kColorInvalid);
}

}  // namespace
}  // namespace lightstring
