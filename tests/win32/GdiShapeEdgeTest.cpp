// The shape builder through its GDI edge, on real GDI bitmaps (DIB sections): the region that
// CreateRectRgn and CombineRgn build holds the same pixels as the scan over the same picture in
// memory, and the edge's own failure paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../shape/TextPicture.h"
#include "assets/LightString.h"
#include "platform/Picture.h"
#include "platform/PictureShape.h"
#include "shape/BuildShapeRegion.h"
#include "shape/PixelGrid.h"
#include "win32/GdiPictureAccess.h"
#include "win32/GdiRegion.h"
#include "win32/GdiRegionOps.h"
#include "win32/NativeTypes.h"

namespace lightstring::test {
namespace {

constexpr std::int32_t kColorKey = static_cast<std::int32_t>(kKey);
// Around the picture, rows and columns that no region may reach.
constexpr int kMargin = 3;

PixelGrid unlitGrid() {
  const Bitmap bitmap = unlitPicture();
  PixelGrid grid(bitmap.width(), bitmap.height(), kColorInvalid);
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) grid.setPixel(x, y, bitmap.at(x, y).toColorRef());
  }
  return grid;
}

// The same pixels as a GDI bitmap: Picture is a 24-bit DIB section on Windows.
Picture gdiPicture(const PixelGrid& grid) {
  std::vector<std::uint32_t> colors;
  for (std::int32_t y = 0; y < grid.height(); ++y) {
    for (std::int32_t x = 0; x < grid.width(); ++x) colors.push_back(grid.pixel(x, y));
  }
  return Picture::fromColorRefs(grid.width(), grid.height(), colors);
}

// A set of pixels over the picture's box widened by kMargin on every side, so that a region
// reaching outside the picture shows.
class PixelSet {
 public:
  PixelSet(std::int32_t width, std::int32_t height)
      : width_(width + 2 * kMargin),
        height_(height + 2 * kMargin),
        bits_(static_cast<std::size_t>(width_ * height_)) {}

  void add(std::int32_t x, std::int32_t y) {
    const std::int32_t col = x + kMargin, row = y + kMargin;
    if (col < 0 || row < 0 || col >= width_ || row >= height_) {
      ++outside_;
      return;
    }
    bits_[static_cast<std::size_t>(row * width_ + col)] = true;
  }
  std::int64_t count() const { return std::count(bits_.begin(), bits_.end(), true) + outside_; }
  friend bool operator==(const PixelSet&, const PixelSet&) = default;

 private:
  std::int32_t width_, height_;
  std::vector<bool> bits_;
  std::int64_t outside_ = 0;
};

// What the GDI region holds, from the rectangles of GetRegionData.
PixelSet pixelsOf(HRGN region, const PixelGrid& grid) {
  PixelSet pixels(grid.width(), grid.height());
  for (const Rect& r : GdiRegion::rectangles(region)) {
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
      for (std::int32_t x = r.left; x < r.right; ++x) pixels.add(x, y);
    }
  }
  return pixels;
}

// What the scan over the grid in memory gives.
PixelSet gridShape(const PixelGrid& grid, std::int32_t colorKey = kColorKey) {
  const std::optional<Region> region = BuildShapeRegion(grid, colorKey);
  PixelSet pixels(grid.width(), grid.height());
  for (std::int32_t y = -kMargin; y < grid.height() + kMargin; ++y) {
    for (std::int32_t x = -kMargin; x < grid.width() + kMargin; ++x) {
      if (region->contains(x, y)) pixels.add(x, y);
    }
  }
  return pixels;
}

// One build through the GDI edge; the region is the test's to delete.
class GdiBuild {
 public:
  explicit GdiBuild(HBITMAP bitmap, GdiPictureAccess::CreateDc createDc = &CreateCompatibleDC)
      : access_(bitmap, createDc) {}
  ~GdiBuild() {
    if (result && *result) DeleteObject(*result);
  }
  void run(std::int32_t colorKey = kColorKey) {
    result = BuildShapeRegion(access_, colorKey, ops_);
  }

  std::optional<HRGN> result;

 private:
  GdiPictureAccess access_;
  GdiRegionOps ops_;
};

TEST(GdiShapeEdgeTest, GdiRegionHoldsTheGridScansPixelsForTheSmallPicturesAndTheUnlitPicture) {
  const struct {
    const char* name;
    PixelGrid grid;
  } cases[] = {
      {"1 x 1, a key pixel", textPicture({"."})},
      {"1 x 1, a non-key pixel", textPicture({"#"})},
      {"4 x 3, all key pixels", textPicture({"....", "....", "...."})},
      {"4 x 3, no key pixel", textPicture({"####", "####", "####"})},
      {"4 x 3, key pixels in the last column", textPicture({"###.", "###.", "###."})},
      {"4 x 3, key pixels in the first column", textPicture({".###", ".###", ".###"})},
      {"5 x 1, alternating from a key pixel", textPicture({".#.#."})},
      {"runs of several lengths", textPicture({"..#...##.", "#.......#", "##..#..##"})},
      {"the unlit picture", unlitGrid()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture picture = gdiPicture(c.grid);
    ASSERT_NE(picture.image()->bitmap, nullptr);
    GdiBuild build(picture.image()->bitmap);
    build.run();
    ASSERT_TRUE(build.result.has_value());
    ASSERT_NE(*build.result, nullptr);
    EXPECT_TRUE(pixelsOf(*build.result, c.grid) == gridShape(c.grid));
  }
}

TEST(GdiShapeEdgeTest, UnlitPictureKeeps6236PixelsThroughGdi) {
  const PixelGrid grid = unlitGrid();
  const Picture picture = gdiPicture(grid);
  GdiBuild build(picture.image()->bitmap);
  build.run();
  ASSERT_TRUE(build.result);
  EXPECT_EQ(pixelsOf(*build.result, grid).count(), 6236);
  RECT box{};
  GetRgnBox(*build.result, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 850);
  EXPECT_EQ(box.bottom, 28);
}

// GetPixel reads the 24-bit DIB exactly: no tolerance hides a pixel one step from the key.
TEST(GdiShapeEdgeTest, PixelOneStepFromTheKeyStaysInTheRegion) {
  PixelGrid grid = textPicture({"...", "...", "..."});
  grid.setPixel(1, 1, 0xFEFFFF);
  const Picture picture = gdiPicture(grid);
  GdiBuild build(picture.image()->bitmap);
  build.run();
  ASSERT_TRUE(build.result);
  EXPECT_EQ(GdiRegion::rectangles(*build.result), (std::vector<Rect>{{1, 1, 2, 2}}));
}

TEST(GdiShapeEdgeTest, NoScratchSurfaceGivesTheEmptyResult) {
  const Picture picture = gdiPicture(textPicture({"#."}));
  GdiBuild build(picture.image()->bitmap, [](HDC) -> HDC { return nullptr; });
  build.run();
  EXPECT_FALSE(build.result.has_value());
}

// GetObjectA fails on a handle that is no bitmap: the header reads 0 x 0.
TEST(GdiShapeEdgeTest, UnreadableHeaderGivesAValidEmptyRegion) {
  GdiBuild build(nullptr);
  build.run();
  ASSERT_TRUE(build.result);
  ASSERT_NE(*build.result, nullptr);
  RECT box{};
  EXPECT_EQ(GetRgnBox(*build.result, &box), NULLREGION);
}

// Deleting the scratch surface leaves the picture's bitmap to its picture.
TEST(GdiShapeEdgeTest, PicturesBitmapOutlivesTheBuildUnchanged) {
  const PixelGrid grid = textPicture({"#.#", ".#."});
  const Picture picture = gdiPicture(grid);
  {
    GdiBuild build(picture.image()->bitmap);
    build.run();
  }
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

// The public builder over a form's picture: the GDI region read back into a Region.
TEST(GdiShapeEdgeTest, PictureShapeIsTheGridsRegionAndANullPictureHasNone) {
  const PixelGrid grid = unlitGrid();
  const std::optional<Region> shape = BuildShapeRegion(gdiPicture(grid), kColorKey);
  ASSERT_TRUE(shape);
  EXPECT_TRUE(*shape == *BuildShapeRegion(grid, kColorKey));
  EXPECT_FALSE(BuildShapeRegion(Picture(), kColorKey).has_value());
}

TEST(GdiRegionTest, RegionsGoToGdiAndBackWithTheSamePixels) {
  Region holes = Region::rectangle(0, 0, 10, 6);
  holes.subtract(Rect{2, 1, 4, 3});
  holes.subtract(Rect{6, 0, 7, 6});
  holes.subtract(Rect{0, 4, 10, 5});
  const struct {
    const char* name;
    Region region;
  } cases[] = {{"empty", Region()},
               {"one rectangle", Region::rectangle(3, 2, 9, 4)},
               {"holes, a split column and an empty row", holes},
               {"the unlit picture's shape", *BuildShapeRegion(unlitGrid(), kColorKey)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HRGN gdi = GdiRegion::fromRegion(c.region);
    ASSERT_NE(gdi, nullptr);
    const Rect box = c.region.boundingRect();
    int wrong = 0;
    for (std::int32_t y = box.top - 1; y <= box.bottom; ++y) {
      for (std::int32_t x = box.left - 1; x <= box.right; ++x) {
        if ((PtInRegion(gdi, x, y) != FALSE) != c.region.contains(x, y)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(GdiRegion::toRegion(gdi) == c.region);
    DeleteObject(gdi);
  }
}

}  // namespace
}  // namespace lightstring::test
