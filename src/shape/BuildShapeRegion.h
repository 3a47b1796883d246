// BuildShapeRegion: the colour-key shape builder, over any picture access and region operations.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>

#include "runtime/Conversions.h"
#include "shape/ColorRef.h"
#include "shape/KeyRuns.h"
#include "shape/PictureHeader.h"
#include "shape/PixelGrid.h"
#include "shape/Region.h"

namespace lightstring {

// A picture access that offers keyBits (see BuildShapeRegion).
template <class PictureAccess>
concept ReadsKeyBits = requires(PictureAccess& picture, std::int32_t x, ColorRef key) {
  { picture.keyBits(x, x, key) } -> std::same_as<std::uint64_t>;
};

// Region operations that offer rowCutter (see BuildShapeRegion).
template <class RegionOps>
concept CutsRows = requires(RegionOps& regions, typename RegionOps::Handle& working, std::int32_t y,
                            std::int32_t x) {
  regions.rowCutter(working, y).cut(x, x);
  regions.rowCutter(working, y).close();
};

// Builds the region of a picture's pixels whose colour is not colorKey, in the picture's own
// pixel coordinates, one pixel row at a time: from the rectangle of the whole picture it cuts a
// rectangle one pixel high for every horizontal run of key pixels (a key run).
//
// PictureAccess stands for the picture and the graphics device's single-pixel read:
//   bool createScratchSurface()           false when no surface can be made
//   void selectPicture()                  lets getPixel read the picture
//   PictureHeader readHeader()            bmWidth and bmHeight, both 0 when it cannot be read
//   ColorRef getPixel(int32 x, int32 y)   kColorInvalid for any point outside the picture
//   void deleteScratchSurface()           leaves the picture itself intact
// RegionOps stands for the window system's regions:
//   Handle createRectRgn(int32 left, int32 top, int32 right, int32 bottom)
//                                         right and bottom exclusive
//   void combineRgnDiff(Handle& working, const Handle& run)
//                                         working becomes working minus run
//   void deleteObject(Handle& region)
//
// Returns no value, having done nothing else, when no scratch surface can be made. Otherwise
// returns the handle of the working region, which from then on belongs to the caller; the scratch
// surface has been deleted. A pixel is a key pixel when it equals colorKey in all 32 bits: no
// tolerance, no masking. A header of 0 x 0 gives a valid, empty region.
//
// The calls come in a fixed order, which a test of a platform edge may rely on: create and select
// the surface, read the header, create the working region (0, 0)-(W, H), scan the rows y = 0 to H,
// delete the surface. Within a row, a skip scan reads from x while the pixel is not a key pixel and
// x <= W; a collect scan then reads on from the pixel that stopped it while the pixel is a key
// pixel and x <= W; a key run found is cut out at once (createRectRgn, combineRgnDiff,
// deleteObject); the pixel that stopped the collect scan is stepped over unread. So the first pixel
// of every key run is read twice, every other pixel of the picture once, and every row is read past
// the right edge.
//
// A picture access that holds its rows in memory may also offer
//   uint64 keyBits(int32 x, int32 y, ColorRef key)
//                                         bit i set when getPixel(x + i, y) would equal key, for
//                                         the columns up to the right edge (the bits past it
//                                         clear); asked only for 0 <= x < W, 0 <= y < H and a key
//                                         other than kColorInvalid
// Its reads have no effect to keep in order, so the builder then finds each row's key runs 64
// pixels at a time and makes the same region calls as it would pixel by pixel, whenever no counter
// can leave 16 bits (W <= 32765, H <= 32766) and the points outside are no key pixels.
//
// Region operations over memory may then also offer
//   rowCutter(Handle& working, int32 y)   an object whose cut(left, right) makes the change that
//                                         createRectRgn(left, y, right, y + 1), combineRgnDiff
//                                         and deleteObject of that run would, and whose close()
//                                         ends the row; working is changed through it alone
//                                         until then
// and the builder cuts each row's key runs through one.
//
// The counters y, x and a run's start are 16-bit signed, with the limits CInt(H) and CInt(W) (W
// converted again for every row); every conversion and every addition to a counter throws
// RuntimeError::overflow() outside 16 bits. So a height of 32767 or more, or a width of 32766 or
// more, ends in that error, which leaves this function; the scratch surface and the working region
// are deleted first. A picture up to 32765 x 32766 builds.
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
    const auto cutRun = [&](std::int32_t left, std::int32_t top, std::int32_t right,
                            std::int32_t bottom) {
      Handle run = regions.createRectRgn(left, top, right, bottom);
      regions.combineRgnDiff(*working, run);
      regions.deleteObject(run);
    };
    bool scanned = false;  // by keyBits, all rows at once
    if constexpr (ReadsKeyBits<PictureAccess>) {
      if (width >= 0 && width <= 32765 && height >= 0 && height <= 32766 && key != kColorInvalid) {
        // The row below the picture holds no key pixel: it has nothing to cut.
        for (std::int32_t y = 0; y < height; ++y) {
          if constexpr (CutsRows<RegionOps>) {
            auto row = regions.rowCutter(*working, y);
            forEachKeyRun(picture, width, y, key,
                          [&row](std::int32_t start, std::int32_t end) { row.cut(start, end); });
            row.close();
          } else {
            forEachKeyRun(picture, width, y, key, [&](std::int32_t start, std::int32_t end) {
              cutRun(start, y, end, y + 1);
            });
          }
        }
        scanned = true;
      }
    }
    if (!scanned) {
      // The row y = H below the picture is scanned too: it never holds a key pixel.
      const std::int16_t rowLimit = CInt(height);
      for (std::int16_t y = 0; y <= rowLimit; y = addInteger16(y, 1)) {
        const std::int16_t columnLimit = CInt(width);
        std::int16_t x = 0;
        while (x <= columnLimit) {
          // Both tests are made at every step, so a scan reads the pixel also when x is already
          // past the picture's right edge.
          while (picture.getPixel(x, y) != key && std::int32_t{x} <= width) x = addInteger16(x, 1);
          const std::int16_t start = x;
          while (picture.getPixel(x, y) == key && std::int32_t{x} <= width) x = addInteger16(x, 1);
          if (start < x) cutRun(start, y, x, addInteger16(y, 1));
          // The pixel that stopped the collect scan is no key pixel: step over it unread.
          x = addInteger16(x, 1);
        }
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

// The builder over a picture in memory, giving the Region itself. A grid always has a surface, so
// the result holds a region unless the picture's size ends in the overflow error (see above).
std::optional<Region> BuildShapeRegion(const PixelGrid& picture, std::int32_t colorKey);

}  // namespace lightstring
