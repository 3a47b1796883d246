// The light string's pictures as the screen should show them, and the classification of what a
// capture of the strip's rows shows.
#pragma once

#include <functional>
#include <string>

#include "PixelMask.h"
#include "Rgb.h"
#include "ScreenImage.h"

namespace lightstring::e2e {

enum class Frame { Desktop, Unlit, A, B, Mixed };
std::string nameOf(Frame frame);

// A capture of the strip's window set against the picture it shows.
struct PictureComparison {
  Frame shown = Frame::Desktop;
  // Pixels that are neither the picture's colour (inside the outline) nor the desktop's, or what
  // lies beneath (elsewhere); with no picture shown, none are counted.
  int wrongPixels = 0;
  // "at (x, y): seen for expected" of the first wrong pixel, in window coordinates.
  std::string firstWrong;

  // A picture is shown, and every pixel is as it should be.
  bool exact() const;
  // "A shown, 3 pixels wrong, the first at (12, 4): 255,255,255 for 90,60,120".
  std::string describe() const;
};

class LightStringFrames {
 public:
  LightStringFrames();

  // The non-white pixels of the pictures, over the strip's 1000 x 50 window.
  const PixelMask& outline() const { return outline_; }

  // What a capture of the window's top-left 850 x 28 pixels shows: one of the three pictures in
  // every drawn pixel, the desktop colour everywhere (nothing drawn yet), or a mix (a torn frame).
  // With a scale, the window (at the screen's top-left corner) is drawn `scale` times as large,
  // and each picture pixel is read at its block's top-left corner.
  Frame classify(const ScreenImage& capture, Rgb desktop, int scale = 1) const;

  // The whole 1000 x 50 window (times `scale`, at the screen's top-left corner) against the
  // picture that classify() finds: each picture pixel a scale x scale block of its colour inside
  // the outline, the desktop everywhere else.
  PictureComparison compare(const ScreenImage& capture, Rgb desktop, int scale = 1) const;
  // The same, at scale 1, with what lies beneath the window everywhere else: `beneath` is a
  // capture of the same area without the strip (a panel, the desktop).
  PictureComparison compare(const ScreenImage& capture, const ScreenImage& beneath,
                            Rgb desktop) const;

  // The colour frame shows at (x, y) of the window, or nothing outside the outline.
  Rgb colour(Frame frame, int x, int y) const;

 private:
  PictureComparison compare(const ScreenImage& capture, Rgb desktop, int scale,
                            const std::function<Rgb(int x, int y)>& elsewhere) const;

  PixelMask outline_;
  std::vector<Rgb> unlit_, a_, b_;  // 850 x 36, row by row
};

}  // namespace lightstring::e2e
