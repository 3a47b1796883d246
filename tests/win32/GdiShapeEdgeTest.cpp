// The shape builder's GDI edge on real bitmaps (DIB sections): what GetObjectA and the scratch DC
// leave, beside the tests of the program's path that run here as on Qt.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "../platform/GridPicture.h"
#include "../shape/TextPicture.h"
#include "platform/Picture.h"
#include "platform/PicturePixels.h"
#include "platform/WindowRegion.h"
#include "shape/BuildShapeRegion.h"
#include "shape/PixelGrid.h"
#include "win32/NativeTypes.h"

namespace lightstring::test {
namespace {

constexpr std::int32_t kColorKey = static_cast<std::int32_t>(kKey);

std::optional<WindowRegion> build(const Picture& picture) {
  PicturePixels pixels(picture);
  WindowRegions regions;
  return BuildShapeRegion(pixels, kColorKey, regions);
}

// A picture of no pixels has no bitmap (CreateDIBSection makes none): GetObjectA fails on it and
// the header reads 0 x 0.
TEST(GdiShapeEdgeTest, UnreadableHeaderGivesAValidEmptyRegion) {
  const Picture picture = Picture::fromColorRefs(0, 0, {});
  ASSERT_FALSE(picture.isNull());
  ASSERT_EQ(picture.image()->bitmap, nullptr);
  const std::optional<WindowRegion> shape = build(picture);
  ASSERT_TRUE(shape.has_value());
  ASSERT_NE(shape->native()->hrgn, nullptr);
  RECT box{};
  EXPECT_EQ(GetRgnBox(shape->native()->hrgn, &box), NULLREGION);
}

// Deleting the scratch surface leaves the picture's bitmap to its picture.
TEST(GdiShapeEdgeTest, PicturesBitmapOutlivesTheBuildUnchanged) {
  const PixelGrid grid = textPicture({"#.#", ".#."});
  const Picture picture = pictureOf(grid);
  ASSERT_TRUE(build(picture).has_value());
  BITMAP header{};
  ASSERT_EQ(GetObjectA(picture.image()->bitmap, sizeof(BITMAP), &header),
            static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(header.bmWidth, 3);
  EXPECT_EQ(header.bmHeight, 2);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, picture.image()->bitmap);
  for (std::int32_t y = 0; y < grid.height(); ++y) {
    for (std::int32_t x = 0; x < grid.width(); ++x) {
      SCOPED_TRACE("(" + std::to_string(x) + ", " + std::to_string(y) + ")");
      EXPECT_EQ(static_cast<ColorRef>(GetPixel(dc, x, y)), grid.pixel(x, y));
      EXPECT_EQ(picture.colorAt(x, y), grid.pixel(x, y));
    }
  }
  EXPECT_EQ(static_cast<ColorRef>(GetPixel(dc, 3, 0)), kColorInvalid);
  SelectObject(dc, previous);
  DeleteDC(dc);
}

}  // namespace
}  // namespace lightstring::test
