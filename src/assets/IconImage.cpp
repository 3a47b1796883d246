// IconImage: checks and storage of an icon image's indices and mask.
#include "assets/IconImage.h"

#include <cstddef>
#include <stdexcept>
#include <utility>

namespace lightstring {
namespace {

// Keeps a palette index and a mask byte for each pixel in two equally long arrays, row by row from
// the top. The constructor refuses unsupported shapes before sizing them, and paint then writes
// both arrays together, so a pixel that is still transparent has index 0. Reads outside the image
// throw through offsetOf, whereas paint drops such points.
constexpr int kLargestIconSide = 256;

bool isSupportedDepth(int bitsPerPixel) {
  return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8;
}

}  // namespace

IconImage::IconImage(int width, int height, int bitsPerPixel, std::vector<Rgb> palette)
    : width_(width), height_(height), bitsPerPixel_(bitsPerPixel), palette_(std::move(palette)) {
  if (width < 1 || width > kLargestIconSide || height < 1 || height > kLargestIconSide) {
    throw std::invalid_argument("IconImage: size outside 1..256");
  }
  if (!isSupportedDepth(bitsPerPixel)) {
    throw std::invalid_argument("IconImage: depth must be 1, 4 or 8 bits per pixel");
  }
  if (palette_.size() != (std::size_t{1} << bitsPerPixel)) {
    throw std::invalid_argument("IconImage: palette must hold 2^bitsPerPixel colours");
  }
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  indices_.assign(count, 0);
  transparent_.assign(count, 1);
}

std::size_t IconImage::offsetOf(int x, int y) const {
  if (x < 0 || x >= width_ || y < 0 || y >= height_) {
    throw std::out_of_range("IconImage: point outside the image");
  }
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
         static_cast<std::size_t>(x);
}

std::uint8_t IconImage::indexAt(int x, int y) const { return indices_[offsetOf(x, y)]; }

// The lookup stays within the palette because paint refuses larger indices. A transparent pixel
// yields the colour of entry 0, so callers need transparentAt to tell the two apart.
Rgb IconImage::colorAt(int x, int y) const { return palette_[indexAt(x, y)]; }

bool IconImage::transparentAt(int x, int y) const { return transparent_[offsetOf(x, y)] != 0; }

void IconImage::paint(int x, int y, std::uint8_t index) {
  // Checked before the point, so a bad index throws even where nothing would be painted.
  if (index >= palette_.size()) throw std::out_of_range("IconImage: index past the palette");
  if (x < 0 || x >= width_ || y < 0 || y >= height_) return;
  const std::size_t offset = offsetOf(x, y);
  indices_[offset] = index;
  transparent_[offset] = 0;
}

}  // namespace lightstring
