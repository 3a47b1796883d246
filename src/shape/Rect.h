// A rectangle of pixels with exclusive right and bottom edges.
#pragma once

#include <cstdint>

namespace lightstring {

// Covers the columns left to right - 1 of the rows top to bottom - 1. A rectangle whose right is
// not past its left, or whose bottom is not past its top, covers no pixel.
//
// Braces give the four edges, as a region's rectangles come: Rect{left, top, right, bottom}. A
// place given as a corner and a size, as forms and windows are laid out, is built with ofSize, so
// that {8, 24, 105, 33} is never read as edges by mistake.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  static constexpr Rect ofSize(std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height) {
    return {x, y, x + width, y + height};
  }

  constexpr std::int32_t width() const { return right - left; }
  constexpr std::int32_t height() const { return bottom - top; }
  constexpr bool isEmpty() const { return left >= right || top >= bottom; }
  constexpr bool contains(std::int32_t x, std::int32_t y) const {
    return x >= left && x < right && y >= top && y < bottom;
  }
  // Whether the two share a pixel.
  constexpr bool intersects(const Rect& other) const {
    return !isEmpty() && !other.isEmpty() && left < other.right && other.left < right &&
           top < other.bottom && other.top < bottom;
  }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace lightstring
