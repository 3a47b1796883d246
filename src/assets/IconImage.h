// IconImage: one image of an icon as palette, colour indices and a transparency mask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "assets/Rgb.h"

namespace lightstring {

class IconImage {
 public:
  // A width x height image at 1, 4 or 8 bits per pixel over `palette`, which must hold exactly
  // 2^bitsPerPixel colours. Every pixel starts transparent with index 0. Throws
  // std::invalid_argument for another depth, a palette of the wrong size or a size outside 1..256
  // (the largest an icon directory can name).
  IconImage(int width, int height, int bitsPerPixel, std::vector<Rgb> palette);

  int width() const { return width_; }
  int height() const { return height_; }
  int bitsPerPixel() const { return bitsPerPixel_; }
  const std::vector<Rgb>& palette() const { return palette_; }

  // The palette index at column x, row y (row 0 at the top). A transparent pixel answers 0.
  // Throws std::out_of_range for a point outside the image, as do colorAt and transparentAt.
  std::uint8_t indexAt(int x, int y) const;
  Rgb colorAt(int x, int y) const;
  bool transparentAt(int x, int y) const;

  // Makes column x, row y opaque with palette entry `index`. A point outside the image is ignored,
  // so a drawing may reach past the edges. Throws std::out_of_range for an index past the palette.
  void paint(int x, int y, std::uint8_t index);

  friend bool operator==(const IconImage&, const IconImage&) = default;

 private:
  std::size_t offsetOf(int x, int y) const;

  int width_;
  int height_;
  int bitsPerPixel_;
  std::vector<Rgb> palette_;
  std::vector<std::uint8_t> indices_;
  std::vector<std::uint8_t> transparent_;  // 1 where the desktop shows through
};

}  // namespace lightstring
