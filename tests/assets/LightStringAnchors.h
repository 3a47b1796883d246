// Literal colours and pixels of the light-string pictures, written out by hand from the drawing
// rule: a check against these fails where the program's own colours or drawing go wrong.
#pragma once

#include <array>

namespace lightstring::anchors {

struct Colour {
  int red, green, blue;
  friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

// The six colours of the pictures.
inline constexpr Colour kWhite{255, 255, 255};    // background and colour key
inline constexpr Colour kNavy{0, 0, 128};         // body of an unlit bulb
inline constexpr Colour kBlue{0, 0, 255};         // body of a lit bulb
inline constexpr Colour kGreen{0, 128, 0};        // wire and sockets
inline constexpr Colour kSilver{192, 192, 192};   // bulb highlights
inline constexpr Colour kBrightGreen{0, 255, 0};  // socket marks

// One pixel at column x, row y, in the unlit picture, frame A (odd bulbs lit) and frame B (even).
struct Pixel {
  const char* what;
  int x, y;
  Colour unlit, frameA, frameB;
};

// Bulb 1 hangs at (11, 10), bulb 2 at (43, 10), bulb 27 at (848, 8), cut by the right edge.
inline constexpr std::array<Pixel, 14> kPixels{{
    {"wire: the crest the picture begins in", 0, 1, kGreen, kGreen, kGreen},
    {"wire: crest between bulbs 1 and 2", 31, 0, kGreen, kGreen, kGreen},
    {"wire: first step left of bulb 1", 10, 4, kGreen, kGreen, kGreen},
    {"socket cap of bulb 1", 13, 3, kGreen, kGreen, kGreen},
    {"socket mark of bulb 1", 14, 4, kBrightGreen, kBrightGreen, kBrightGreen},
    {"body of bulb 1, lit in frame A", 11, 14, kNavy, kBlue, kNavy},
    {"body of bulb 2, lit in frame B", 52, 20, kNavy, kNavy, kBlue},
    {"glint of bulb 1", 15, 11, kSilver, kSilver, kSilver},
    {"streak of bulb 2", 44, 17, kSilver, kSilver, kSilver},
    {"cut edge bulb's body, never lit", 848, 12, kNavy, kNavy, kNavy},
    {"cut edge bulb's streak", 849, 15, kSilver, kSilver, kSilver},
    {"white gap between bulbs 1 and 2", 31, 20, kWhite, kWhite, kWhite},
    {"white gap where the crest of bulbs 25 and 26 is cut off", 806, 0, kWhite, kWhite, kWhite},
    {"white between the edge bulb and its socket", 849, 8, kWhite, kWhite, kWhite},
}};

}  // namespace lightstring::anchors
