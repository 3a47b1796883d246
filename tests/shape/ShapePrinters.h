// How GoogleTest prints the shape builder's rectangles and regions in a failure message.
#pragma once

#include <ostream>

#include "shape/Rect.h"
#include "shape/Region.h"

namespace lightstring {

inline void PrintTo(const Rect& rect, std::ostream* out) {
  *out << "(" << rect.left << ", " << rect.top << ")-(" << rect.right << ", " << rect.bottom << ")";
}

inline void PrintTo(const Region& region, std::ostream* out) {
  *out << "{";
  const char* separator = "";
  for (const Rect& rect : region.rectangles()) {
    *out << separator;
    PrintTo(rect, out);
    separator = " ";
  }
  *out << "}";
}

}  // namespace lightstring
