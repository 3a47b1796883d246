// The shape builder's region operations over regions held in memory.
#pragma once

#include <cstdint>

#include "shape/Region.h"

namespace lightstring {

// Each handle is the Region itself, so the builder's result is the region: for pictures in memory
// and for a window system whose shapes are lists of rectangles.
struct RegionOps {
  using Handle = Region;

  Handle createRectRgn(std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom) {
    return Region::rectangle(left, top, right, bottom);
  }
  void combineRgnDiff(Handle& working, const Handle& run) { working.subtract(run); }
  void deleteObject(Handle& region) { region = Region(); }
};

}  // namespace lightstring
