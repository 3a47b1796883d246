// KeyRuns: the key runs of one pixel row, found 64 pixels at a time.
#pragma once

#include <bit>
#include <cstdint>

#include "shape/ColorRef.h"

namespace lightstring {

// Calls cut(start, end) for every key run of row y, left to right: the maximal runs of key pixels
// within the columns 0 to width - 1, end exclusive. picture.keyBits(x, y, key) gives the key pixels
// from column x on as the bits of one word (bit i for column x + i, clear past the right edge).
template <class PictureAccess, class Cut>
void forEachKeyRun(PictureAccess& picture, std::int32_t width, std::int32_t y, ColorRef key,
                   Cut&& cut) {
  if (width <= 0) return;
  constexpr std::uint64_t kAll = ~std::uint64_t{0};
  std::int32_t base = 0;                               // the column of bit 0
  std::uint64_t keys = picture.keyBits(base, y, key);  // the key pixels not yet taken into a run
  for (;;) {
    while (keys == 0) {
      base += 64;
      if (base >= width) return;
      keys = picture.keyBits(base, y, key);
    }
    const int first = std::countr_zero(keys);
    const std::int32_t start = base + first;
    // The run ends at the first pixel from its start on that is no key pixel.
    std::uint64_t others = ~keys & (kAll << first);
    while (others == 0) {
      base += 64;
      if (base >= width) {
        cut(start, width);
        return;
      }
      keys = picture.keyBits(base, y, key);
      others = ~keys;
    }
    const int end = std::countr_zero(others);
    cut(start, base + end);
    keys &= kAll << end;
  }
}

}  // namespace lightstring
