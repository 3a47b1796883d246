// ProgramIcon: the program's icon, a window seen at an angle, drawn by rule in three images.
#pragma once

#include <array>
#include <vector>

#include "assets/IconImage.h"
#include "assets/Rgb.h"

namespace lightstring {

// The standard 16-colour Windows palette, in the order that 4-bit bitmaps index it.
inline constexpr std::array<Rgb, 16> kWindows16Palette{{
    {0, 0, 0},        // black
    {128, 0, 0},      // maroon
    {0, 128, 0},      // green
    {128, 128, 0},    // olive
    {0, 0, 128},      // navy
    {128, 0, 128},    // purple
    {0, 128, 128},    // teal
    {192, 192, 192},  // silver
    {128, 128, 128},  // grey
    {255, 0, 0},      // red
    {0, 255, 0},      // lime
    {255, 255, 0},    // yellow
    {0, 0, 255},      // blue
    {255, 0, 255},    // fuchsia
    {0, 255, 255},    // cyan
    {255, 255, 255},  // white
}};

inline constexpr std::array<Rgb, 2> kMonochromePalette{{{0, 0, 0}, {255, 255, 255}}};

// The three images of the program icon, in this order: 32 x 32 at 1 bit per pixel (black and
// white), 32 x 32 at 4 bits per pixel and 16 x 16 at 4 bits per pixel (both over
// kWindows16Palette). Each shows a white sheet with a black outline whose top and bottom edges
// step down toward the right, a cyan title band between black lines with a silver line under it,
// silver inner corners where the bottom edge steps and a grey wedge of shadow to the right.
// Pixels around the drawing are transparent and hold index 0. The 32 x 32 drawing covers columns
// 5 to 28 and rows 6 to 26, the 16 x 16 one columns 2 to 14 and rows 3 to 13. In the 1-bit image
// outline and shadow are black and everything else of the drawing white.
std::vector<IconImage> programIcon();

// The sides of the icon themes' images of the program icon, smallest first.
inline constexpr std::array<int, 6> kThemeIconSides{16, 32, 48, 64, 128, 256};

// The program icon for an icon theme at `side` x `side` pixels: the 4-bit image of 32 (or, where
// 32 does not divide the side, of 16) with each of its pixels drawn as a square of side / 32 (or
// side / 16) pixels, so that every size shows the same drawing by the same rule. Throws
// std::invalid_argument where neither divides the side, or past 256.
IconImage themeIcon(int side);

}  // namespace lightstring
