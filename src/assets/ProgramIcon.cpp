// ProgramIcon: the window motif of the program icon at two sizes and two colour depths.
#include "assets/ProgramIcon.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace lightstring {
namespace {

constexpr int kLargeSide = 32;
constexpr int kSmallSide = 16;
constexpr int kMonochromeDepth = 1;
constexpr int kColorDepth = 4;

// Where the motif's parts go. Each segment of the sheet lies one row lower than the one on its
// left, which is what makes the window look turned away from the viewer.
struct MotifGeometry {
  int left;                       // the outline's left column
  std::span<const int> segments;  // widths of the sheet's segments, from the left
  int top;                        // the top outline row of the leftmost segment
  int bottom;                     // the bottom outline row of the leftmost segment
  int bandRows;                   // cyan rows between the two black lines
  int shadowColumns;              // how far the wedge reaches right of the sheet
};

constexpr std::array<int, 4> kLargeSegments{5, 4, 5, 4};
constexpr std::array<int, 2> kSmallSegments{5, 4};
constexpr MotifGeometry kLargeMotif{5, kLargeSegments, 6, 23, 2, 6};
constexpr MotifGeometry kSmallMotif{2, kSmallSegments, 3, 12, 1, 4};

// Palette indices for each part of the motif.
struct Inks {
  std::uint8_t outline;
  std::uint8_t sheet;
  std::uint8_t band;
  std::uint8_t silver;
  std::uint8_t shadow;
};

constexpr std::uint8_t kMonoBlack = 0;
constexpr std::uint8_t kMonoWhite = 1;
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kSilver = 7;
constexpr std::uint8_t kGrey = 8;
constexpr std::uint8_t kCyan = 14;
constexpr std::uint8_t kWhite = 15;

// Two colours leave only light and dark: the outline and the shadow stay dark.
constexpr Inks kMonochromeInks{kMonoBlack, kMonoWhite, kMonoWhite, kMonoWhite, kMonoBlack};
constexpr Inks kColorInks{kBlack, kWhite, kCyan, kSilver, kGrey};

void paintColumn(IconImage& image, int x, int firstRow, int lastRow, std::uint8_t index) {
  for (int y = firstRow; y <= lastRow; ++y) image.paint(x, y, index);
}

// One column of the sheet from the top outline down: black line, cyan band, black line, silver
// line, white sheet, black line.
void paintSheetColumn(IconImage& image, int x, int top, int bottom, int bandRows,
                      const Inks& inks) {
  const int lowerLine = top + bandRows + 1;
  image.paint(x, top, inks.outline);
  paintColumn(image, x, top + 1, lowerLine - 1, inks.band);
  image.paint(x, lowerLine, inks.outline);
  image.paint(x, lowerLine + 1, inks.silver);
  paintColumn(image, x, lowerLine + 2, bottom - 1, inks.sheet);
  image.paint(x, bottom, inks.outline);
}

// A wedge pointing right whose base stands against the right edge and ends at the lower right
// corner, one row shorter at each end per column.
void paintShadow(IconImage& image, int firstColumn, int cornerRow, int columns, const Inks& inks) {
  const int baseTop = cornerRow - 2 * (columns - 1);
  for (int d = 0; d < columns; ++d) {
    paintColumn(image, firstColumn + d, baseTop + d, cornerRow - d, inks.shadow);
  }
}

void paintMotif(IconImage& image, const MotifGeometry& geometry, const Inks& inks) {
  int x = geometry.left;
  int drop = 0;
  int right = geometry.left;
  for (const int width : geometry.segments) {
    const int top = geometry.top + drop;
    const int bottom = geometry.bottom + drop;
    for (int column = 0; column < width; ++column, ++x) {
      paintSheetColumn(image, x, top, bottom, geometry.bandRows, inks);
    }
    // The inner corner where the bottom edge has just stepped down.
    if (drop > 0) image.paint(x - width, bottom - 1, inks.silver);
    right = x - 1;
    ++drop;
  }
  const int lastTop = geometry.top + drop - 1;
  const int lastBottom = geometry.bottom + drop - 1;
  paintColumn(image, geometry.left, geometry.top, geometry.bottom, inks.outline);
  paintColumn(image, right, lastTop, lastBottom, inks.outline);
  paintShadow(image, right + 1, lastBottom, geometry.shadowColumns, inks);
}

IconImage drawIcon(int side, int depth, std::span<const Rgb> palette, const MotifGeometry& geometry,
                   const Inks& inks) {
  IconImage image(side, side, depth, std::vector<Rgb>(palette.begin(), palette.end()));
  paintMotif(image, geometry, inks);
  return image;
}

}  // namespace

std::vector<IconImage> programIcon() {
  std::vector<IconImage> images;
  images.reserve(3);
  images.push_back(
      drawIcon(kLargeSide, kMonochromeDepth, kMonochromePalette, kLargeMotif, kMonochromeInks));
  images.push_back(drawIcon(kLargeSide, kColorDepth, kWindows16Palette, kLargeMotif, kColorInks));
  images.push_back(drawIcon(kSmallSide, kColorDepth, kWindows16Palette, kSmallMotif, kColorInks));
  return images;
}

IconImage themeIcon(int side) {
  const int drawnSide = side % kLargeSide == 0 ? kLargeSide : kSmallSide;
  if (side <= 0 || side > 256 || side % drawnSide != 0) {
    throw std::invalid_argument("no theme icon of side " + std::to_string(side));
  }
  const IconImage drawn = drawIcon(drawnSide, kColorDepth, kWindows16Palette,
                                   drawnSide == kLargeSide ? kLargeMotif : kSmallMotif, kColorInks);
  const int scale = side / drawnSide;
  IconImage image(side, side, kColorDepth, drawn.palette());
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      if (!drawn.transparentAt(x / scale, y / scale)) {
        image.paint(x, y, drawn.indexAt(x / scale, y / scale));
      }
    }
  }
  return image;
}

}  // namespace lightstring
