// LightString: the three pictures of the light string (unlit, frame A, frame B), drawn by rule.
#pragma once

#include <bitset>

#include "assets/Bitmap.h"
#include "assets/Rgb.h"

namespace lightstring {

inline constexpr int kLightStringWidth = 850;
inline constexpr int kLightStringHeight = 36;
inline constexpr int kBulbCount = 27;

// The six colours of the light string; nothing else occurs in its pictures.
inline constexpr Rgb kBackgroundWhite{255, 255, 255};  // the colour key: cut out of the window
inline constexpr Rgb kUnlitNavy{0, 0, 128};
inline constexpr Rgb kLitBlue{0, 0, 255};
inline constexpr Rgb kWireGreen{0, 128, 0};  // wire and sockets
inline constexpr Rgb kHighlightSilver{192, 192, 192};
inline constexpr Rgb kSocketMarkGreen{0, 255, 0};

// Which bulbs are lit: bit n - 1 stands for bulb n, bulbs counted 1 to 27 from the left.
using LitBulbs = std::bitset<kBulbCount>;

// The 850 x 36 light string on white with the bulbs in `lit` blue and all others navy. Every
// picture has the same non-white pixels whatever is lit, so one window shape fits all of them.
// Bulb 27 is cut by the right edge; lighting it turns its visible body pixels blue.
Bitmap drawLightString(const LitBulbs& lit);

// No bulb lit: the picture shown at start-up and the one the window shape is built from.
Bitmap unlitPicture();

// Bulbs 1, 3, ..., 25 lit. The edge bulb 27 stays navy although its number is odd.
Bitmap frameA();

// Bulbs 2, 4, ..., 26 lit.
Bitmap frameB();

}  // namespace lightstring
