// Tests of Bitmap: bounds, clipping and equality of a picture.
#include <gtest/gtest.h>

#include <stdexcept>

#include "assets/Bitmap.h"

namespace lightstring {
namespace {

// Both colours are given as red, green, blue, so the ink is a dark blue that cannot equal the
// white paper.
constexpr Rgb kPaper{255, 255, 255};
constexpr Rgb kInk{0, 0, 128};

TEST(BitmapTest, NewPictureHoldsItsFillEverywhere) {
  const Bitmap picture(4, 3, kInk);
  EXPECT_EQ(picture.width(), 4);
  EXPECT_EQ(picture.height(), 3);
  ASSERT_EQ(picture.pixels().size(), 12u);
  for (const Rgb& pixel : picture.pixels()) EXPECT_EQ(pixel, kInk);
}

// In a picture 4 wide, column 3 of row 1 has index 1 * 4 + 3 = 7. Reading back through at alone
// would miss a swap of x and y made in both set and at; the index into pixels() catches it.
TEST(BitmapTest, SetPaintsOnePixelAddressedByColumnThenRow) {
  Bitmap picture(4, 3, kPaper);
  picture.set(3, 1, kInk);
  EXPECT_EQ(picture.at(3, 1), kInk);
  // Rows are stored top first, so (3, 1) is the eighth pixel.
  EXPECT_EQ(picture.pixels()[7], kInk);
  // The neighbours to the left and above must keep the fill.
  EXPECT_EQ(picture.at(2, 1), kPaper);
  EXPECT_EQ(picture.at(3, 0), kPaper);
}

// Valid columns are 0 to 3 and valid rows 0 to 2, so the first four cases lie exactly one step
// outside.
TEST(BitmapTest, PointsOutsideAreClippedBySetAndRejectedByAt) {
  const struct {
    const char* name;
    int x;
    int y;
  } cases[] = {
      {"left of column 0", -1, 0},  {"right of the last column", 4, 0}, {"above row 0", 0, -1},
      {"below the last row", 0, 3}, {"far away", -1000, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap picture(4, 3, kPaper);
    picture.set(c.x, c.y, kInk);
    EXPECT_EQ(picture, Bitmap(4, 3, kPaper));
    EXPECT_FALSE(picture.contains(c.x, c.y));
    EXPECT_THROW((void)picture.at(c.x, c.y), std::out_of_range);
  }
}

TEST(BitmapTest, EqualityNeedsTheSameSizeAndEveryPixel) {
  Bitmap changed(4, 3, kPaper);
  changed.set(2, 2, kInk);
  EXPECT_NE(changed, Bitmap(4, 3, kPaper));
  // Both pictures hold twelve paper pixels, so only the size can tell them apart.
  EXPECT_NE(Bitmap(4, 3, kPaper), Bitmap(3, 4, kPaper));
  EXPECT_EQ(Bitmap(4, 3, kPaper), Bitmap(4, 3, kPaper));
}

}  // namespace
}  // namespace lightstring
