// IcoFile: writes icon images as a standard Windows .ico file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "assets/IconImage.h"

namespace lightstring {

// The bytes of a .ico file holding `images` in the given order: the icon directory, one
// directory entry per image, then per image a BITMAPINFOHEADER (height doubled for the XOR and
// AND bitmaps), the full palette as RGBQUADs, the colour indices bottom-up and the transparency
// mask bottom-up (1 = transparent), every row padded to 32 bits. Throws std::invalid_argument
// for no images or more than a directory can count.
std::vector<std::uint8_t> encodeIco(std::span<const IconImage> images);

}  // namespace lightstring
