// Bitmap: storage, bounds and clipping of a picture of Rgb pixels.
#include "assets/Bitmap.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace lightstring {

Bitmap::Bitmap(int width, int height, Rgb fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

Rgb Bitmap::at(int x, int y) const {
  if (!contains(x, y)) throw std::out_of_range("Bitmap::at: point outside the picture");
  return pixels_[offsetOf(x, y)];
}

}  // namespace lightstring
