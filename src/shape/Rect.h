// A rectangle of pixels with exclusive right and bottom edges.
#pragma once

#include <cstdint>

namespace lightstring {

// Covers the columns left to right - 1 of the rows top to bottom - 1. A rectangle whose right is
// not past its left, or whose bottom is not past its top, covers no pixel.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  bool isEmpty() const { return left >= right || top >= bottom; }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace lightstring
