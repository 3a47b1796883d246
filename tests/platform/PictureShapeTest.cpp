// Tests of the shape builder over a picture's RGB32 image: the same region as a build that reads
// the picture pixel by pixel through Picture::colorAt.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "platform/Picture.h"
#include "platform/PictureShape.h"
#include "shape/BuildShapeRegion.h"
#include "shape/ColorRef.h"
#include "shape/PictureHeader.h"
#include "shape/RegionTable.h"

namespace lightstring {
namespace {

constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kNavy = 0x800000;

// Reads one pixel at a time, as the window system's GetPixel does.
class ColorAtAccess {
 public:
  explicit ColorAtAccess(const Picture& picture) : picture_(picture) {}
  bool createScratchSurface() { return true; }
  void selectPicture() {}
  PictureHeader readHeader() const { return {picture_.width(), picture_.height()}; }
  ColorRef getPixel(std::int32_t x, std::int32_t y) const { return picture_.colorAt(x, y); }
  void deleteScratchSurface() {}

 private:
  const Picture& picture_;
};

Region builtPixelByPixel(const Picture& picture, ColorRef key) {
  ColorAtAccess access(picture);
  RegionTable regions;
  const auto handle = BuildShapeRegion(access, static_cast<std::int32_t>(key), regions);
  EXPECT_TRUE(handle.has_value());
  return handle ? regions.take(*handle) : Region();
}

TEST(PictureShapeTest, GivesTheRegionOfAPixelByPixelBuild) {
  const struct {
    const char* name;
    int width;
    ColorRef key;
  } cases[] = {
      {"narrow", 5, kWhite},
      {"across one word of 64", 70, kWhite},
      {"several words", 200, kWhite},
      {"a key with its top byte set matches no pixel", 70, 0x01000000 | kWhite},
      {"the key of the points outside", 70, kColorInvalid},
      {"another colour as the key", 130, kNavy},
  };
  std::mt19937 random(850);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int height = 6;
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < c.width * height; ++i) {
      // Long and short runs of white and navy, and now and then a colour one below white.
      const std::uint32_t pick = random() % 16;
      pixels.push_back(pick == 0 ? 0xFEFFFF : random() % 2 == 0 ? kWhite : kNavy);
      if (pick == 1) {  // a long run of one colour
        for (int j = 0; j < 40 && i + 1 < c.width * height; ++j, ++i)
          pixels.push_back(pixels.back());
      }
    }
    const Picture picture = Picture::fromColorRefs(c.width, height, pixels);

    const std::optional<Region> built = BuildShapeRegion(picture, static_cast<std::int32_t>(c.key));

    ASSERT_TRUE(built.has_value());
    EXPECT_EQ(built->rectangles(), builtPixelByPixel(picture, c.key).rectangles());
  }
}

TEST(PictureShapeTest, ANullPictureGivesNoRegion) {
  EXPECT_FALSE(BuildShapeRegion(Picture(), static_cast<std::int32_t>(kWhite)).has_value());
}

}  // namespace
}  // namespace lightstring
