// Tests of the program icon: its images, palettes and the window motif they draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/ProgramIcon.h"

namespace lightstring {
namespace {

// Checks the icon pixel by pixel against a table of expected bounds instead of stored pictures.
// The tests read one shared image list through icon() and take the geometry from kLayouts, while
// edgesOf() and layersOf() reduce a column to its outline rows or its sequence of colours. Later
// tests index images directly and so rely on the count that the first one asserts.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kCyan{0, 255, 255};
constexpr Rgb kSilver{192, 192, 192};
constexpr Rgb kGrey{128, 128, 128};

const std::vector<IconImage>& icon() {
  static const std::vector<IconImage> images = programIcon();
  return images;
}

// Where each image's drawing lies; the sheet is the part left of the shadow.
struct Layout {
  const char* name;
  std::size_t image;
  // The bounds are inclusive: columns 5 to 22 make a sheet 18 wide, and the shadow takes columns
  // 23 to 28.
  int left, right, top, bottom, sheetRight;
};

// Entries stay in image order, because some tests use one index for both kLayouts and icon().
constexpr Layout kLayouts[] = {
    {"32 x 32, 2 colours", 0, 5, 28, 6, 26, 22},
    {"32 x 32, 16 colours", 1, 5, 28, 6, 26, 22},
    {"16 x 16, 16 colours", 2, 2, 14, 3, 13, 10},
};

TEST(ProgramIconTest, HoldsThreeImagesInDirectoryOrder) {
  const struct {
    int side;
    int bitsPerPixel;
    std::size_t colours;
  } expected[] = {{32, 1, 2}, {32, 4, 16}, {16, 4, 16}};
  ASSERT_EQ(icon().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(kLayouts[i].name);
    EXPECT_EQ(icon()[i].width(), expected[i].side);
    EXPECT_EQ(icon()[i].height(), expected[i].side);
    EXPECT_EQ(icon()[i].bitsPerPixel(), expected[i].bitsPerPixel);
    EXPECT_EQ(icon()[i].palette().size(), expected[i].colours);
  }
}

// Palette entries are compared as numbers with red in the low byte: entry 1, 0x000080, is Rgb{128,
// 0, 0}, a dark red.
TEST(ProgramIconTest, PalettesAreBlackAndWhiteOrTheStandardSixteen) {
  // As COLORREFs, in the order 4-bit bitmaps use: the dark eight, silver, grey, the bright seven.
  const std::uint32_t standard[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                    0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                    0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  ASSERT_EQ(icon()[0].palette().size(), 2u);
  EXPECT_EQ(icon()[0].palette()[0], kBlack);
  EXPECT_EQ(icon()[0].palette()[1], kWhite);
  for (std::size_t image : {1u, 2u}) {
    SCOPED_TRACE(kLayouts[image].name);
    ASSERT_EQ(icon()[image].palette().size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) {
      EXPECT_EQ(icon()[image].palette()[i].toColorRef(), standard[i]) << "entry " << i;
    }
  }
}

TEST(ProgramIconTest, DrawingFillsExactlyItsBounds) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    const IconImage& image = icon()[layout.image];
    // Each limit starts beyond the opposite side, so the first opaque pixel replaces all four. An
    // image with no opaque pixel keeps left at its width and right at -1 and fails the checks
    // below.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.transparentAt(x, y)) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        // The check works both ways: grey on the sheet fails, and so does another colour right of
        // it. The two-colour image has no grey to test.
        if (image.bitsPerPixel() == 4) {
          const bool shadow = image.colorAt(x, y) == kGrey;
          EXPECT_EQ(shadow, x > layout.sheetRight) << x << ", " << y;
        }
      }
    }
    EXPECT_EQ(left, layout.left);
    EXPECT_EQ(right, layout.right);
    EXPECT_EQ(top, layout.top);
    EXPECT_EQ(bottom, layout.bottom);
  }
}

TEST(ProgramIconTest, UsesTheColoursOfTheMotifAndNoOthers) {
  const struct {
    const char* name;
    std::size_t image;
    std::vector<Rgb> colours;
  } cases[] = {
      {kLayouts[0].name, 0, {kBlack, kWhite}},
      {kLayouts[1].name, 1, {kBlack, kWhite, kCyan, kSilver, kGrey}},
      {kLayouts[2].name, 2, {kBlack, kWhite, kCyan, kSilver, kGrey}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const IconImage& image = icon()[c.image];
    std::vector<int> uses(c.colours.size(), 0);
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.transparentAt(x, y)) continue;
        const auto found = std::find(c.colours.begin(), c.colours.end(), image.colorAt(x, y));
        // Stopping here matters: for a stray colour, the index computed next would be one past the
        // end of uses.
        ASSERT_NE(found, c.colours.end()) << "stray colour at " << x << ", " << y;
        ++uses[static_cast<std::size_t>(found - c.colours.begin())];
      }
    }
    for (std::size_t i = 0; i < uses.size(); ++i) EXPECT_GT(uses[i], 0) << "colour " << i;
  }
}

TEST(ProgramIconTest, MaskIsTransparentExactlyAroundTheDrawing) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    const IconImage& image = icon()[layout.image];
    // The motif is a solid shape: each row and each column crosses it in one unbroken run, so
    // the mask has no hole inside the drawing and no stray pixel outside it.
    for (int y = 0; y < image.height(); ++y) {
      int runs = 0;
      for (int x = 0; x < image.width(); ++x) {
        // A run is counted at its first pixel: opaque columns 5 to 8 and 12 to 28 would give 2.
        // Testing x == 0 first avoids asking for column -1.
        runs += !image.transparentAt(x, y) && (x == 0 || image.transparentAt(x - 1, y));
        if (image.transparentAt(x, y)) {
          // Index 0 is black in these palettes. Windows XORs the colour bitmap onto the background
          // where the mask is transparent, so another colour there would alter what lies behind
          // the icon.
          EXPECT_EQ(image.indexAt(x, y), 0) << x << ", " << y;
        }
      }
      EXPECT_EQ(runs, y >= layout.top && y <= layout.bottom ? 1 : 0) << "row " << y;
    }
    for (int x = 0; x < image.width(); ++x) {
      int runs = 0;
      for (int y = 0; y < image.height(); ++y) {
        runs += !image.transparentAt(x, y) && (y == 0 || image.transparentAt(x, y - 1));
      }
      EXPECT_EQ(runs, x >= layout.left && x <= layout.right ? 1 : 0) << "column " << x;
    }
  }
}

// The rows of the sheet's top and bottom outline in one column.
struct Edges {
  int top;
  int bottom;
};

// The first opaque pixel from above sets top and the last one sets bottom. A fully transparent
// column gives -1 for both, so callers pass columns inside the drawing.
Edges edgesOf(const IconImage& image, int x) {
  Edges edges{-1, -1};
  for (int y = 0; y < image.height(); ++y) {
    if (image.transparentAt(x, y)) continue;
    if (edges.top < 0) edges.top = y;
    edges.bottom = y;
  }
  return edges;
}

TEST(ProgramIconTest, SheetStepsDownOneRowEveryFourOrFiveColumns) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    const IconImage& image = icon()[layout.image];
    const Edges first = edgesOf(image, layout.left);
    int segmentStart = layout.left;
    int steps = 0;
    for (int x = layout.left; x <= layout.sheetRight; ++x) {
      const Edges edges = edgesOf(image, x);
      EXPECT_EQ(image.colorAt(x, edges.top), kBlack) << "column " << x;
      EXPECT_EQ(image.colorAt(x, edges.bottom), kBlack) << "column " << x;
      // Top and bottom edge step together, so the sheet keeps its height.
      EXPECT_EQ(edges.bottom - edges.top, first.bottom - first.top) << "column " << x;
      const int drop = edges.top - first.top;
      // A drop one row deeper starts a new segment; if the first comes at column 9, the segment
      // from 5 is 4 wide. A rise or a two-row drop leaves steps unchanged and fails the check
      // below.
      if (drop == steps + 1) {
        const int width = x - segmentStart;
        EXPECT_TRUE(width == 4 || width == 5) << "segment of " << width << " ending at " << x;
        segmentStart = x;
        steps = drop;
      }
      EXPECT_EQ(drop, steps) << "column " << x;
    }
    // No step closes the last segment, so its end comes from sheetRight, which still belongs to
    // the sheet. With widths of 4 or 5, 18 columns can only split as 4, 4, 5 and 5 in some order,
    // and 9 as 4 and 5.
    const int lastWidth = layout.sheetRight + 1 - segmentStart;
    EXPECT_TRUE(lastWidth == 4 || lastWidth == 5) << "last segment of " << lastWidth;
    EXPECT_GE(steps, 1);
  }
}

// A column of the sheet from the top outline down, with repeated colours merged.
std::vector<Rgb> layersOf(const IconImage& image, int x) {
  std::vector<Rgb> layers;
  for (int y = 0; y < image.height(); ++y) {
    if (image.transparentAt(x, y)) continue;
    if (layers.empty() || layers.back() != image.colorAt(x, y))
      layers.push_back(image.colorAt(x, y));
  }
  return layers;
}

TEST(ProgramIconTest, SheetColumnsShowTitleBandAndSilverCorners) {
  const std::vector<Rgb> plain = {kBlack, kCyan, kBlack, kSilver, kWhite, kBlack};
  const std::vector<Rgb> corner = {kBlack, kCyan, kBlack, kSilver, kWhite, kSilver, kBlack};
  for (const Layout& layout : {kLayouts[1], kLayouts[2]}) {
    SCOPED_TRACE(layout.name);
    const IconImage& image = icon()[layout.image];
    EXPECT_EQ(layersOf(image, layout.left), std::vector<Rgb>{kBlack});
    EXPECT_EQ(layersOf(image, layout.sheetRight), std::vector<Rgb>{kBlack});
    for (int x = layout.left + 1; x < layout.sheetRight; ++x) {
      const bool stepsDown = edgesOf(image, x).bottom > edgesOf(image, x - 1).bottom;
      EXPECT_EQ(layersOf(image, x), stepsDown ? corner : plain) << "column " << x;
      if (stepsDown) {
        // The silver corner sits in the row where the left neighbour's bottom outline runs, just
        // above this column's own outline.
        EXPECT_EQ(image.colorAt(x, edgesOf(image, x - 1).bottom), kSilver) << "column " << x;
      }
    }
  }
}

TEST(ProgramIconTest, TwoColourImageIsTheSixteenColourOneInBlackAndWhite) {
  const IconImage& mono = icon()[0];
  const IconImage& color = icon()[1];
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      ASSERT_EQ(mono.transparentAt(x, y), color.transparentAt(x, y)) << x << ", " << y;
      if (color.transparentAt(x, y)) continue;
      const Rgb source = color.colorAt(x, y);
      // Cyan, silver and white become white; the black outline and grey shadow become black.
      const bool dark = source == kBlack || source == kGrey;
      EXPECT_EQ(mono.colorAt(x, y), dark ? kBlack : kWhite) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace lightstring
