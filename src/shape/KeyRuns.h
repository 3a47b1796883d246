// KeyRuns: the key runs of one pixel row, found 64 pixels at a time.
#pragma once

#include <bit>
#include <cstdint>

#include "shape/ColorRef.h"

namespace lightstring {

// Calls cut(start, end) for every key run of row y, left to right: the maximal runs of key pixels
// within the columns 0 to width - 1, end exclusive. picture.keyBits(x, y, key) gives the key pixels
// from column x on as the bits of one word (bit i for column x + i, clear past the right edge).
//
// Within a word, a run starts at a key pixel whose left neighbour is none and ends at a pixel that
// is none whose left neighbour is one; the neighbour of bit 0 is the last pixel of the word before.
// Starts and ends then alternate, so the word's runs pair its starts with its ends in order, with
// no branch on the pixels; a run still open at the end of a word ends in a later one.
template <class PictureAccess, class Cut>
void forEachKeyRun(PictureAccess& picture, std::int32_t width, std::int32_t y, ColorRef key,
                   Cut&& cut) {
  bool open = false;        // a run started in an earlier word and has not ended
  std::int32_t openAt = 0;  // its start
  std::uint64_t carry = 0;  // bit 0: the last pixel of the word before is a key pixel
  for (std::int32_t base = 0; base < width; base += 64) {
    const std::uint64_t keys = picture.keyBits(base, y, key);
    const std::uint64_t left = (keys << 1) | carry;  // bit i: pixel i - 1 is a key pixel
    std::uint64_t starts = keys & ~left;
    std::uint64_t ends = ~keys & left;
    carry = keys >> 63;
    if (open) {
      if (ends == 0) continue;  // the whole word is key pixels
      cut(openAt, base + std::countr_zero(ends));
      ends &= ends - 1;
      open = false;
    }
    while (starts != 0) {
      const std::int32_t start = base + std::countr_zero(starts);
      starts &= starts - 1;
      if (ends == 0) {
        open = true;
        openAt = start;
        break;
      }
      cut(start, base + std::countr_zero(ends));
      ends &= ends - 1;
    }
  }
  // Past the right edge the bits are clear, so only a row whose width is a multiple of 64 can end
  // in a key run.
  if (open) cut(openAt, width);
}

}  // namespace lightstring
