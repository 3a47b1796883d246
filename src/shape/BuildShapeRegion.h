// BuildShapeRegion: the colour-key shape builder, over a picture access and region operations.
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/Conversions.h"
#include "shape/ColorRef.h"
#include "shape/PictureHeader.h"

namespace lightstring {

// The region of the picture's pixels whose colour is not colorKey in all 32 bits, in the picture's
// own coordinates: the rectangle of the whole picture less one rectangle one pixel high for every
// run of key pixels, cut top to bottom and left to right. Every tested position is one
// picture.getPixel; a run is regions.createRectRgn, combineRgnDiff and deleteObject.
//
// No scratch surface: no value, nothing else done. A header of 0 x 0: a valid, empty region. The
// row below the picture and two columns past its right edge are read too. The 16-bit counters
// throw RuntimeError::overflow() for a height of 32767 or more or a width of 32766 or more, after
// deleting the surface and the working region. Otherwise the working region is returned, the
// caller's from then on.
template <class PictureAccess, class RegionOps>
std::optional<typename RegionOps::Handle> BuildShapeRegion(PictureAccess& picture,
                                                           const std::int32_t& colorKey,
                                                           RegionOps& regions) {
  using Handle = typename RegionOps::Handle;
  if (!picture.createScratchSurface()) return std::nullopt;

  std::optional<Handle> working;
  try {
    picture.selectPicture();
    const PictureHeader header = picture.readHeader();
    const std::int32_t width = header.bmWidth;
    const std::int32_t height = header.bmHeight;
    working = regions.createRectRgn(0, 0, width, height);

    const auto key = static_cast<ColorRef>(colorKey);
    // The row y = H below the picture is scanned too: it never holds a key pixel.
    const std::int16_t rowLimit = CInt(height);
    for (std::int16_t y = 0; y <= rowLimit; y = addInteger16(y, 1)) {
      const std::int16_t columnLimit = CInt(width);
      std::int16_t x = 0;
      while (x <= columnLimit) {
        // Both tests are made at every step, so a scan reads the pixel also when x is already past
        // the picture's right edge.
        while (picture.getPixel(x, y) != key && std::int32_t{x} <= width) x = addInteger16(x, 1);
        const std::int16_t start = x;
        while (picture.getPixel(x, y) == key && std::int32_t{x} <= width) x = addInteger16(x, 1);
        if (start < x) {
          Handle run = regions.createRectRgn(start, y, x, addInteger16(y, 1));
          regions.combineRgnDiff(*working, run);
          regions.deleteObject(run);
        }
        // The pixel that stopped the collect scan is no key pixel: step over it unread.
        x = addInteger16(x, 1);
      }
    }
  } catch (...) {
    if (working) regions.deleteObject(*working);
    picture.deleteScratchSurface();
    throw;
  }
  picture.deleteScratchSurface();
  return working;
}

}  // namespace lightstring
