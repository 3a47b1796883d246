// The Region of a window region's rectangles, so that tests look at any platform's region alike.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "shape/Rect.h"
#include "shape/Region.h"

namespace lightstring::test {

// rects must be y-x banded, as Region::rectangles and GetRegionData list them: sorted by top, then
// by left, the rectangles of a band sharing top and bottom. The region is their bounding box less
// every gap that they leave, between bands and between the rectangles of a band.
inline Region regionOf(const std::vector<Rect>& rects) {
  if (rects.empty()) return {};
  Rect box = rects.front();
  for (const Rect& r : rects) {
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
  }
  Region result = Region::rectangle(box.left, box.top, box.right, box.bottom);
  std::int32_t row = box.top;
  for (std::size_t i = 0; i < rects.size();) {
    const std::int32_t top = rects[i].top;
    const std::int32_t bottom = rects[i].bottom;
    if (top > row) result.subtract(Rect{box.left, row, box.right, top});
    std::int32_t column = box.left;
    for (; i < rects.size() && rects[i].top == top; ++i) {
      if (rects[i].left > column) result.subtract(Rect{column, top, rects[i].left, bottom});
      column = rects[i].right;
    }
    if (column < box.right) result.subtract(Rect{column, top, box.right, bottom});
    row = bottom;
  }
  return result;
}

}  // namespace lightstring::test
