// Pictures written as text for the tests: '#' for a non-key pixel, '.' for a key pixel.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "shape/ColorRef.h"
#include "shape/PixelGrid.h"

namespace lightstring::test {

constexpr ColorRef kKey = 0xFFFFFF;     // white, the program's colour key
constexpr ColorRef kNonKey = 0x2E8B57;  // the green of a wire

// A picture of equal-length rows, top row first.
inline PixelGrid textPicture(std::initializer_list<std::string_view> rows) {
  const auto height = static_cast<std::int32_t>(rows.size());
  const auto width = rows.size() == 0 ? 0 : static_cast<std::int32_t>(rows.begin()->size());
  PixelGrid grid(width, height, kNonKey);
  std::int32_t y = 0;
  for (std::string_view row : rows) {
    for (std::int32_t x = 0; x < static_cast<std::int32_t>(row.size()); ++x) {
      if (row[static_cast<std::size_t>(x)] == '.') grid.setPixel(x, y, kKey);
    }
    ++y;
  }
  return grid;
}

}  // namespace lightstring::test
