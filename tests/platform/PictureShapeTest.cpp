// The shape builder on the path the program runs, on Qt and on Win32 alike: a form's picture read
// through PicturePixels into the window system's regions, against the same build in memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "../shape/CountedCalls.h"
#include "../shape/MemoryShapes.h"
#include "../shape/RegionOfRectangles.h"
#include "../shape/ShapePrinters.h"
#include "../shape/TextPicture.h"
#include "GridPicture.h"
#include "platform/Picture.h"
#include "platform/PicturePixels.h"
#include "platform/WindowRegion.h"
#include "shape/BuildShapeRegion.h"
#include "shape/ColorRef.h"
#include "shape/PixelGrid.h"

namespace lightstring::test {
namespace {

constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kNavy = 0x800000;

// What ApplyShape builds from the picture.
std::optional<WindowRegion> programShape(const Picture& picture, ColorRef key) {
  PicturePixels pixels(picture);
  WindowRegions regions;
  return BuildShapeRegion(pixels, static_cast<std::int32_t>(key), regions);
}

// Long and short runs of white and navy, and now and then a colour one below white.
PixelGrid randomGrid(std::int32_t width, std::int32_t height, std::mt19937& random) {
  PixelGrid grid(width, height, kNavy);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint32_t pick = random() % 16;
      const ColorRef color = pick == 0 ? 0xFEFFFF : random() % 2 == 0 ? kWhite : kNavy;
      const std::int32_t length = pick == 1 ? 40 : 1;
      for (std::int32_t i = 0; i < length && x < width; ++i, ++x) grid.setPixel(x, y, color);
      --x;
    }
  }
  return grid;
}

TEST(PictureShapeTest, GivesTheRegionOfTheSameBuildInMemory) {
  std::mt19937 random(850);
  const struct {
    const char* name;
    PixelGrid grid;
    ColorRef key;
  } cases[] = {
      {"1 x 1, a key pixel", textPicture({"."}), kKey},
      {"1 x 1, a non-key pixel", textPicture({"#"}), kKey},
      {"4 x 3, key pixels in the first column", textPicture({".###", ".###", ".###"}), kKey},
      {"5 x 1, alternating from a key pixel", textPicture({".#.#."}), kKey},
      {"random runs", randomGrid(130, 6, random), kWhite},
      {"a key with its top byte set matches no pixel", randomGrid(70, 4, random),
       0x01000000 | kWhite},
      {"the key of the points outside", randomGrid(70, 4, random), kColorInvalid},
      {"another colour as the key", randomGrid(90, 5, random), kNavy},
      {"the unlit picture", unlitGrid(), kWhite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<WindowRegion> built = programShape(pictureOf(c.grid), c.key);
    const std::optional<Region> inMemory = gridShape(c.grid, static_cast<std::int32_t>(c.key));

    ASSERT_TRUE(built.has_value());
    ASSERT_TRUE(inMemory.has_value());
    EXPECT_EQ(regionOf(built->rectangles()), *inMemory);
  }
}

// GetPixel reads the bitmap exactly: no tolerance hides a pixel one step from the key.
TEST(PictureShapeTest, APixelOneStepFromTheKeyStaysInTheRegion) {
  PixelGrid grid = textPicture({"...", "...", "..."});
  grid.setPixel(1, 1, 0xFEFFFF);
  const std::optional<WindowRegion> built = programShape(pictureOf(grid), kKey);
  ASSERT_TRUE(built.has_value());
  EXPECT_EQ(built->rectangles(), (std::vector<Rect>{{1, 1, 2, 2}}));
}

TEST(PictureShapeTest, TheUnlitPictureTakesItsFiguresOfReadsAndRegionCalls) {
  const Picture picture = pictureOf(unlitGrid());
  PicturePixels pixels(picture);
  WindowRegions regions;
  const std::optional<WindowRegion> shape = buildUnlitCounted(pixels, regions);
  ASSERT_TRUE(shape.has_value());
  const Region region = regionOf(shape->rectangles());
  EXPECT_EQ(region.area(), 6236);
  EXPECT_EQ(region.boundingRect(), (Rect{0, 0, 850, 28}));
}

// A null picture has no bitmap to select into a scratch surface.
TEST(PictureShapeTest, ANullPictureGivesNoRegion) {
  EXPECT_FALSE(programShape(Picture(), kWhite).has_value());
}

}  // namespace
}  // namespace lightstring::test
