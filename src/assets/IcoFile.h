// IcoFile: writes icon images as a standard Windows .ico file, and each image as its resource.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "assets/IconImage.h"

namespace lightstring {

// One image as an icon resource holds it (what CreateIconFromResourceEx reads): a
// BITMAPINFOHEADER (height doubled for the XOR and AND bitmaps), the full palette as RGBQUADs, the
// colour indices bottom-up and the transparency mask bottom-up (1 = transparent), every row padded
// to 32 bits.
std::vector<std::uint8_t> encodeIconImage(const IconImage& image);

// The bytes of a .ico file holding `images` in the given order: the icon directory, one directory
// entry per image, then each image as encodeIconImage gives it. Throws std::invalid_argument for
// no images or more than a directory can count.
std::vector<std::uint8_t> encodeIco(std::span<const IconImage> images);

}  // namespace lightstring
