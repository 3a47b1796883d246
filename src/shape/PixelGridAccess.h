// The shape builder's picture access over a picture held in memory.
#pragma once

#include <algorithm>
#include <cstdint>

#include "shape/ColorRef.h"
#include "shape/KeyBits.h"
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

  // The key pixels from (x, y) on, up to 64 of them; a pixel is a key pixel in all 32 bits.
  std::uint64_t keyBits(std::int32_t x, std::int32_t y, ColorRef key) const {
    return lightstring::keyBits(grid_.row(y) + x, std::min(64, grid_.width() - x), 0xFFFFFFFF, key);
  }

  void deleteScratchSurface() {}

 private:
  const PixelGrid& grid_;
};

}  // namespace lightstring
