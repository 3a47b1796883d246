// Tests of IconImage: the checks on depth, palette and size, and painting with clipping.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "assets/IconImage.h"

namespace lightstring {
namespace {

// A ramp from black to white: with 16 entries the step is 17, so entry 15 is 255. The divisor
// falls back to 1 for a single entry, which would otherwise divide by zero; a count of 0 gives an
// empty palette.
std::vector<Rgb> grey(std::size_t count) {
  std::vector<Rgb> palette;
  for (std::size_t i = 0; i < count; ++i) {
    const auto level = static_cast<std::uint8_t>(i * 255 / (count > 1 ? count - 1 : 1));
    palette.push_back({level, level, level});
  }
  return palette;
}

// Each case breaks one rule and keeps the others, so the exception can be traced to that rule. A
// width of 257 is one past the largest allowed.
TEST(IconImageTest, RejectsWhatAnIconCannotHold) {
  const struct {
    const char* name;
    int width, height, bitsPerPixel;
    std::size_t paletteSize;
  } cases[] = {
      {"two bits per pixel", 16, 16, 2, 4},
      {"twenty-four bits per pixel", 16, 16, 24, 0},
      {"palette shorter than the depth", 16, 16, 4, 15},
      {"palette longer than the depth", 16, 16, 1, 3},
      {"no width", 0, 16, 1, 2},
      {"wider than a directory entry can say", 257, 16, 1, 2},
      {"negative height", 16, -1, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(IconImage(c.width, c.height, c.bitsPerPixel, grey(c.paletteSize)),
                 std::invalid_argument);
  }
}

// A fresh pixel already reads as index 0, so the index alone cannot tell a painted pixel from an
// untouched one; the transparency is kept apart from it.
TEST(IconImageTest, StartsTransparentAndPaintingMakesPixelsOpaque) {
  IconImage image(3, 2, 4, grey(16));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_TRUE(image.transparentAt(x, y));
      EXPECT_EQ(image.indexAt(x, y), 0);
    }
  }
  image.paint(2, 1, 15);
  EXPECT_FALSE(image.transparentAt(2, 1));
  EXPECT_EQ(image.indexAt(2, 1), 15);
  EXPECT_EQ(image.colorAt(2, 1), (Rgb{255, 255, 255}));
  EXPECT_TRUE(image.transparentAt(1, 1));
  // Painting index 0 still makes the pixel part of the drawing.
  image.paint(0, 0, 0);
  EXPECT_FALSE(image.transparentAt(0, 0));
}

// Index 1 is valid for this palette, so only the position can stop the painting. Comparing with
// the copy taken beforehand covers the whole image.
TEST(IconImageTest, PaintingOutsideIsClippedAndReadingOutsideThrows) {
  IconImage image(3, 2, 1, grey(2));
  const IconImage untouched = image;
  image.paint(-1, 0, 1);
  image.paint(3, 0, 1);
  image.paint(0, 2, 1);
  EXPECT_EQ(image, untouched);
  EXPECT_THROW((void)image.indexAt(3, 0), std::out_of_range);
  EXPECT_THROW((void)image.transparentAt(0, -1), std::out_of_range);
  EXPECT_THROW((void)image.colorAt(0, 2), std::out_of_range);
}

TEST(IconImageTest, IndexPastThePaletteIsRefused) {
  IconImage image(3, 2, 1, grey(2));
  EXPECT_THROW(image.paint(0, 0, 2), std::out_of_range);
  // The refused paint must leave the pixel as it was, without making it opaque first.
  EXPECT_TRUE(image.transparentAt(0, 0));
}

}  // namespace
}  // namespace lightstring
