// BuildShapeRegion over a picture in memory.
#include "shape/BuildShapeRegion.h"

#include "shape/PixelGridAccess.h"
#include "shape/RegionTable.h"

namespace lightstring {

// Runs the shape builder over pixels in memory, with a local table for its regions, and takes the
// finished region out before that table is destroyed.
std::optional<Region> BuildShapeRegion(const PixelGrid& picture, std::int32_t colorKey) {
  PixelGridAccess access(picture);
  RegionTable regions;
  const std::optional<RegionTable::Handle> shape = BuildShapeRegion(access, colorKey, regions);
  if (!shape) return std::nullopt;
  return regions.take(*shape);
}

}  // namespace lightstring
