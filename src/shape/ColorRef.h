// The window system's colour encoding, COLORREF, and its value for a point outside a picture.
#pragma once

#include <cstdint>

namespace lightstring {

// Red in the low byte, then green, then blue; the top byte is 0 for every real colour.
using ColorRef = std::uint32_t;

// CLR_INVALID: what a pixel read answers for any point outside the picture. Its top byte is set,
// so it equals no colour and no colour key.
constexpr ColorRef kColorInvalid = 0xFFFFFFFF;

}  // namespace lightstring
