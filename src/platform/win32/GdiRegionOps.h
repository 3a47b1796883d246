// The shape builder's region operations over GDI regions (HRGN).
#pragma once

#include <windows.h>

#include <cstdint>

namespace lightstring {

// CreateRectRgn, CombineRgn(RGN_DIFF) and DeleteObject, in the roles that BuildShapeRegion gives
// its region operations. Results are not tested: the builder relies on none of them.
class GdiRegionOps {
 public:
  using Handle = HRGN;

  // Right and bottom edges exclusive, as GDI's own.
  Handle createRectRgn(std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom) {
    return CreateRectRgn(left, top, right, bottom);
  }

  void combineRgnDiff(Handle& working, const Handle& run) {
    CombineRgn(working, working, run, RGN_DIFF);
  }

  void deleteObject(Handle& region) { DeleteObject(region); }
};

}  // namespace lightstring
