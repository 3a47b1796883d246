// A form's picture of a grid's pixels, for the tests of the shape builder on a platform.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Picture.h"
#include "shape/PixelGrid.h"

namespace lightstring::test {

inline Picture pictureOf(const PixelGrid& grid) {
  std::vector<std::uint32_t> colors;
  for (std::int32_t y = 0; y < grid.height(); ++y) {
    for (std::int32_t x = 0; x < grid.width(); ++x) colors.push_back(grid.pixel(x, y));
  }
  return Picture::fromColorRefs(grid.width(), grid.height(), colors);
}

}  // namespace lightstring::test
