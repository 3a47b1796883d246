// The shape builder's picture access over a picture held in memory.
#pragma once

#include <cstdint>

#include "shape/ColorRef.h"
#include "shape/PictureHeader.h"
#include "shape/PixelGrid.h"

namespace lightstring {

// Answers BuildShapeRegion's picture operations from a PixelGrid: memory needs no scratch surface
// and no selection, so those always succeed and do nothing. The grid must outlive the access.
class PixelGridAccess {
 public:
  explicit PixelGridAccess(const PixelGrid& grid) : grid_(grid) {}

  bool createScratchSurface() { return true; }
  void selectPicture() {}
  PictureHeader readHeader() const { return {grid_.width(), grid_.height()}; }

  // kColorInvalid for any point outside the grid.
  ColorRef getPixel(std::int32_t x, std::int32_t y) const { return grid_.pixel(x, y); }

  void deleteScratchSurface() {}

 private:
  const PixelGrid& grid_;
};

}  // namespace lightstring
