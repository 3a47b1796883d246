// Pictures in memory for the shape tests: the unlit light string, and the shape a build gives.
#pragma once

#include <cstdint>
#include <optional>

#include "assets/LightString.h"
#include "shape/BuildShapeRegion.h"
#include "shape/ColorRef.h"
#include "shape/PixelGrid.h"
#include "shape/PixelGridAccess.h"
#include "shape/Region.h"
#include "shape/RegionOps.h"

namespace lightstring::test {

// The unlit picture, 850 x 36, as a grid of COLORREFs.
inline PixelGrid unlitGrid() {
  const Bitmap picture = unlitPicture();
  PixelGrid grid(picture.width(), picture.height(), kColorInvalid);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) grid.setPixel(x, y, picture.at(x, y).toColorRef());
  }
  return grid;
}

// BuildShapeRegion over the grid and regions in memory.
inline std::optional<Region> gridShape(const PixelGrid& grid, std::int32_t colorKey) {
  PixelGridAccess access(grid);
  RegionOps regions;
  return BuildShapeRegion(access, colorKey, regions);
}

}  // namespace lightstring::test
