// Counts a build's calls on its way to any picture access and region operations.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "shape/BuildShapeRegion.h"
#include "shape/ColorRef.h"
#include "shape/PictureHeader.h"

namespace lightstring::test {

// Passes every call on to the picture access it wraps, counting the pixel reads.
template <class PictureAccess>
class CountedPixels {
 public:
  explicit CountedPixels(PictureAccess& inner) : inner_(inner) {}

  bool createScratchSurface() { return inner_.createScratchSurface(); }
  void selectPicture() { inner_.selectPicture(); }
  PictureHeader readHeader() { return inner_.readHeader(); }
  ColorRef getPixel(std::int32_t x, std::int32_t y) {
    ++reads;
    return inner_.getPixel(x, y);
  }
  void deleteScratchSurface() { inner_.deleteScratchSurface(); }

  std::int64_t reads = 0;

 private:
  PictureAccess& inner_;
};

// Passes every call on to the region operations it wraps, counting each kind.
template <class RegionOps>
class CountedRegions {
 public:
  using Handle = typename RegionOps::Handle;

  explicit CountedRegions(RegionOps& inner) : inner_(inner) {}

  Handle createRectRgn(std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom) {
    ++created;
    return inner_.createRectRgn(left, top, right, bottom);
  }
  void combineRgnDiff(Handle& working, const Handle& run) {
    ++subtracted;
    inner_.combineRgnDiff(working, run);
  }
  void deleteObject(Handle& region) {
    ++deleted;
    inner_.deleteObject(region);
  }

  std::int64_t created = 0;
  std::int64_t subtracted = 0;
  std::int64_t deleted = 0;

 private:
  RegionOps& inner_;
};

// Builds the unlit picture's shape through picture and regions, and checks the calls it takes:
// 32,361 pixel reads, 837 rectangle regions made (the working region and one per key run), 836
// subtractions and 836 deletions.
template <class PictureAccess, class RegionOps>
std::optional<typename RegionOps::Handle> buildUnlitCounted(PictureAccess& picture,
                                                            RegionOps& regions) {
  CountedPixels<PictureAccess> pixels(picture);
  CountedRegions<RegionOps> counted(regions);
  const std::int32_t white = 0xFFFFFF;
  std::optional<typename RegionOps::Handle> shape = BuildShapeRegion(pixels, white, counted);
  EXPECT_EQ(pixels.reads, 32361);
  EXPECT_EQ(counted.created, 837);
  EXPECT_EQ(counted.subtracted, 836);
  EXPECT_EQ(counted.deleted, 836);
  return shape;
}

}  // namespace lightstring::test
