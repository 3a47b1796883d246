// How the tests print rectangles and regions, in failure messages and in their own notes.
#pragma once

#include <ostream>

#include "shape/Rect.h"
#include "shape/Region.h"

namespace lightstring {

// The edges first, as a region holds them, then the size, as a window's geometry is read.
inline std::ostream& operator<<(std::ostream& out, const Rect& rect) {
  return out << "(" << rect.left << ", " << rect.top << ")-(" << rect.right << ", " << rect.bottom
             << ") " << rect.width() << "x" << rect.height();
}

inline void PrintTo(const Region& region, std::ostream* out) {
  *out << "{";
  const char* separator = "";
  for (const Rect& rect : region.rectangles()) {
    *out << separator << rect;
    separator = " ";
  }
  *out << "}";
}

}  // namespace lightstring
