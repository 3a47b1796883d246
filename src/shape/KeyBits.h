// KeyBits: which of up to 64 pixels in a row of memory are key pixels, as the bits of one word.
#pragma once

#include <cstdint>

namespace lightstring {

// Bit i is set when (pixels[i] & compared) == key, for i < count (at most 64); bits from count on
// are clear. compared picks the bits of a pixel that make its colour: all 32 for a COLORREF, the
// low 24 for an RGB32 pixel, whose top byte is alpha. Reads exactly count pixels.
std::uint64_t keyBits(const std::uint32_t* pixels, std::int32_t count, std::uint32_t compared,
                      std::uint32_t key);

}  // namespace lightstring
