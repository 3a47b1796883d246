// Bitmap: a picture of width x height Rgb pixels, row 0 at the top, drawn into with clipping.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "assets/Rgb.h"

namespace lightstring {

class Bitmap {
 public:
  // A picture of the given size with every pixel set to `fill`. A negative size counts as 0.
  Bitmap(int width, int height, Rgb fill);

  int width() const { return width_; }
  int height() const { return height_; }

  // True when (x, y) lies in the picture: 0 <= x < width and 0 <= y < height.
  bool contains(int x, int y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }

  // The colour at column x, row y. Throws std::out_of_range for a point outside the picture.
  Rgb at(int x, int y) const;

  // Paints column x, row y. A point outside the picture is ignored: that is how drawing clips, so
  // callers may draw shapes that reach past the edges. Inline: every drawn pixel comes through
  // here.
  void set(int x, int y, Rgb color) {
    if (contains(x, y)) pixels_[offsetOf(x, y)] = color;
  }

  // All pixels, row by row from the top, each row from the left.
  std::span<const Rgb> pixels() const { return pixels_; }

  // Equal when the sizes and every pixel agree.
  friend bool operator==(const Bitmap&, const Bitmap&) = default;

 private:
  std::size_t offsetOf(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_;
  int height_;
  std::vector<Rgb> pixels_;
};

}  // namespace lightstring
