// The light string's pictures as the screen should show them, and the classification of what a
// capture of the strip's rows shows.
#pragma once

#include <string>

#include "PixelMask.h"
#include "Rgb.h"
#include "ScreenImage.h"

namespace lightstring::e2e {

enum class Frame { Desktop, Unlit, A, B, Mixed };
std::string nameOf(Frame frame);

class LightStringFrames {
 public:
  LightStringFrames();

  // The non-white pixels of the pictures, over the strip's 1000 x 50 window.
  const PixelMask& outline() const { return outline_; }

  // What a capture of the window's top-left 850 x 28 pixels shows: one of the three pictures in
  // every drawn pixel, the desktop colour everywhere (nothing drawn yet), or a mix (a torn frame).
  Frame classify(const ScreenImage& capture, Rgb desktop) const;

  // The colour frame shows at (x, y) of the window, or nothing outside the outline.
  Rgb colour(Frame frame, int x, int y) const;

 private:
  PixelMask outline_;
  std::vector<Rgb> unlit_, a_, b_;  // 850 x 36, row by row
};

}  // namespace lightstring::e2e
