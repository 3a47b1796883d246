// A picture held in memory as rows of COLORREF values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "shape/ColorRef.h"

namespace lightstring {

// width x height pixel values, row after row from the top. Every point outside reads as
// kColorInvalid, as a window system's pixel read answers it.
class PixelGrid {
 public:
  // The empty picture, 0 x 0.
  PixelGrid() = default;

  // A picture with every pixel set to fill. Throws std::invalid_argument for a negative size.
  PixelGrid(std::int32_t width, std::int32_t height, ColorRef fill);

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }

  // The pixel at (x, y), or kColorInvalid for any point outside the picture; never reads outside
  // the pixels held.
  ColorRef pixel(std::int32_t x, std::int32_t y) const {
    // Cast to unsigned, a negative coordinate fails the same test as one past the edge.
    if (static_cast<std::uint32_t>(x) >= static_cast<std::uint32_t>(width_) ||
        static_cast<std::uint32_t>(y) >= static_cast<std::uint32_t>(height_)) {
      return kColorInvalid;
    }
    return pixels_[index(x, y)];
  }

  // Sets the pixel at (x, y). A point outside the picture is left alone, so that a drawing may run
  // over the edges.
  void setPixel(std::int32_t x, std::int32_t y, ColorRef value);

 private:
  std::size_t index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<ColorRef> pixels_;
};

}  // namespace lightstring
