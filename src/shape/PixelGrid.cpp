// A picture held in memory as rows of COLORREF values.
#include "shape/PixelGrid.h"

#include <stdexcept>

namespace lightstring {

PixelGrid::PixelGrid(std::int32_t width, std::int32_t height, ColorRef fill)
    : width_(width), height_(height) {
  if (width < 0 || height < 0) throw std::invalid_argument("PixelGrid: negative size");
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

void PixelGrid::setPixel(std::int32_t x, std::int32_t y, ColorRef value) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[index(x, y)] = value;
}

}  // namespace lightstring
