// Rgb: one pixel's colour as red, green and blue from 0 to 255.
#pragma once

#include <cstdint>

namespace lightstring {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;

  // The window system's COLORREF encoding: red in the low byte, then green, then blue, top byte 0.
  // White gives 0x00FFFFFF; no colour gives CLR_INVALID (0xFFFFFFFF), so that value is free to mean
  // "outside the picture".
  constexpr std::uint32_t toColorRef() const {
    return static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8) |
           (static_cast<std::uint32_t>(blue) << 16);
  }
};

}  // namespace lightstring
