// The light string's pictures as the screen should show them.
#include "LightStringFrames.h"

#include <cstdint>
#include <sstream>
#include <stdexcept>

#include "LightStringAnchors.h"
#include "assets/LightString.h"

namespace lightstring::e2e {
namespace {

// Judges captures of the screen against the program's own pictures, pixel by pixel and without
// tolerance. The constructor copies the three pictures and derives from the unlit one the outline
// that the later steps share. classify() names the picture a capture shows; both public compare()
// overloads pass the private one a function for the colour expected outside the outline, and it
// classifies first and counts wrong pixels only when a picture was found.
constexpr int kWindowWidth = 1000;
constexpr int kWindowHeight = 50;
constexpr int kDrawnRows = 28;  // rows 28 to 35 of the pictures are white

std::vector<Rgb> pixelsOf(const Bitmap& bitmap) {
  std::vector<Rgb> pixels;
  for (const lightstring::Rgb& p : bitmap.pixels()) pixels.push_back({p.red, p.green, p.blue});
  return pixels;
}

Rgb rgbOf(anchors::Colour colour) {
  return {static_cast<std::uint8_t>(colour.red), static_cast<std::uint8_t>(colour.green),
          static_cast<std::uint8_t>(colour.blue)};
}

// Whether the capture shows frame's hand-written pixels: the program's pictures could be wrong
// themselves, and the screen would still match them.
bool showsLiteralPixels(const ScreenImage& capture, Frame frame, int scale) {
  for (const anchors::Pixel& pixel : anchors::kPixels) {
    // Any frame but Unlit and A is read as B, so this may be called only for the three frames that
    // have a picture.
    const anchors::Colour expected = frame == Frame::Unlit ? pixel.unlit
                                     : frame == Frame::A   ? pixel.frameA
                                                           : pixel.frameB;
    // White is the colour key: the desktop shows there, not white.
    if (expected == anchors::kWhite) continue;
    if (!(capture.pixel(pixel.x * scale, pixel.y * scale) == rgbOf(expected))) return false;
  }
  return true;
}

}  // namespace

std::string nameOf(Frame frame) {
  switch (frame) {
    case Frame::Desktop:
      return "desktop";
    case Frame::Unlit:
      return "unlit";
    case Frame::A:
      return "A";
    case Frame::B:
      return "B";
    case Frame::Mixed:
      return "mixed";
  }
  return "?";
}

LightStringFrames::LightStringFrames()
    : outline_(kWindowWidth, kWindowHeight),
      unlit_(pixelsOf(unlitPicture())),
      a_(pixelsOf(frameA())),
      b_(pixelsOf(frameB())) {
  for (int y = 0; y < kLightStringHeight; ++y) {
    for (int x = 0; x < kLightStringWidth; ++x) {
      // Pictures are stored row by row: at a width of 850, (12, 4) is element 4 * 850 + 12 = 3412.
      // The mask is larger than the picture, so the columns and rows beyond it stay outside the
      // outline.
      const Rgb p = unlit_[static_cast<std::size_t>(y * kLightStringWidth + x)];
      if (!(p == Rgb{255, 255, 255})) outline_.set(x, y);
    }
  }
}

// `x` must lie within the picture: at a width of 850, (850, 0) would give the same element as (0,
// 1). compare() asks the outline first, which keeps it in range. Desktop and Mixed have no picture
// and throw.
Rgb LightStringFrames::colour(Frame frame, int x, int y) const {
  const auto i = static_cast<std::size_t>(y * kLightStringWidth + x);
  switch (frame) {
    case Frame::Unlit:
      return unlit_.at(i);
    case Frame::A:
      return a_.at(i);
    case Frame::B:
      return b_.at(i);
    default:
      throw std::logic_error("no picture for this frame");
  }
}

Frame LightStringFrames::classify(const ScreenImage& capture, Rgb desktop, int scale) const {
  // All four answers start as possible, and each drawn pixel can only rule answers out. One pixel
  // of A among those of B therefore rules out both, which ends as Mixed.
  bool unlit = true, a = true, b = true, bare = true;
  for (int y = 0; y < kDrawnRows; ++y) {
    for (int x = 0; x < kLightStringWidth; ++x) {
      if (!outline_.contains(x, y)) continue;
      const Rgb seen = capture.pixel(x * scale, y * scale);
      const auto i = static_cast<std::size_t>(y * kLightStringWidth + x);
      unlit = unlit && seen == unlit_[i];
      a = a && seen == a_[i];
      b = b && seen == b_[i];
      bare = bare && seen == desktop;
    }
  }
  // A full match with the program's picture still counts as Mixed when the hand-written pixels
  // disagree.
  if (unlit) return showsLiteralPixels(capture, Frame::Unlit, scale) ? Frame::Unlit : Frame::Mixed;
  if (a) return showsLiteralPixels(capture, Frame::A, scale) ? Frame::A : Frame::Mixed;
  if (b) return showsLiteralPixels(capture, Frame::B, scale) ? Frame::B : Frame::Mixed;
  return bare ? Frame::Desktop : Frame::Mixed;
}

PictureComparison LightStringFrames::compare(const ScreenImage& capture, Rgb desktop,
                                             int scale) const {
  return compare(capture, desktop, scale, [&](int, int) { return desktop; });
}

PictureComparison LightStringFrames::compare(const ScreenImage& capture, const ScreenImage& beneath,
                                             Rgb desktop) const {
  return compare(capture, desktop, 1, [&](int x, int y) { return beneath.pixel(x, y); });
}

PictureComparison LightStringFrames::compare(
    const ScreenImage& capture, Rgb desktop, int scale,
    const std::function<Rgb(int x, int y)>& elsewhere) const {
  PictureComparison result;
  result.shown = classify(capture, desktop, scale);
  // The count stays 0 here although nothing matched, which is why exact() also looks at `shown`.
  if (result.shown == Frame::Desktop || result.shown == Frame::Mixed) return result;
  for (int y = 0; y < kWindowHeight * scale; ++y) {
    for (int x = 0; x < kWindowWidth * scale; ++x) {
      // Whole-number division finds the picture pixel of a block: at scale 2, columns 24 and 25
      // both give 12. `elsewhere` gets the undivided window coordinates instead.
      const int px = x / scale, py = y / scale;
      const Rgb expected =
          outline_.contains(px, py) ? colour(result.shown, px, py) : elsewhere(x, y);
      const Rgb seen = capture.pixel(x, y);
      if (seen == expected) continue;
      // Only the first wrong pixel, in row order, is put into words; later ones just raise the
      // count.
      if (result.wrongPixels++ == 0) {
        std::ostringstream first;
        first << "at (" << x << ", " << y << "): " << seen << " for " << expected;
        result.firstWrong = first.str();
      }
    }
  }
  return result;
}

bool PictureComparison::exact() const {
  return shown != Frame::Desktop && shown != Frame::Mixed && wrongPixels == 0;
}

std::string PictureComparison::describe() const {
  std::string text = nameOf(shown) + " shown";
  if (shown == Frame::Desktop || shown == Frame::Mixed) return text;
  text += ", " + std::to_string(wrongPixels) + " pixels wrong";
  if (wrongPixels > 0) text += ", the first " + firstWrong;
  return text;
}

}  // namespace lightstring::e2e
