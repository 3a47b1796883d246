// A set of pixels within a width x height box, made from rectangles or drawn as a text picture.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "shape/Rect.h"

namespace lightstring::e2e {

class PixelMask {
 public:
  // An empty set over a box of width x height pixels (both >= 0).
  PixelMask(int width, int height);

  // The union of `rects`, each clipped to the box; rectangles may overlap.
  static PixelMask fromRects(int width, int height, const std::vector<Rect>& rects);

  // A text picture: one line per row, '#' a pixel in the set, '.' a pixel outside it. Blank lines
  // and the whitespace around each line are ignored, so a raw string literal can be indented.
  // Throws std::invalid_argument on any other character or on rows of different lengths.
  static PixelMask fromPicture(std::string_view picture);

  int width() const { return width_; }
  int height() const { return height_; }

  // False for any point outside the box.
  bool contains(int x, int y) const;
  // Ignored outside the box.
  void set(int x, int y, bool inside = true);

  int count() const;
  // The smallest rectangle holding every pixel of the set; empty for an empty set.
  Rect bounds() const;
  bool isSubsetOf(const PixelMask& other) const;
  // The pixels of this set that `other` lacks; the result has this set's box.
  PixelMask minus(const PixelMask& other) const;
  // The same picture format as fromPicture, rows ending in '\n'.
  std::string toPicture() const;

  friend bool operator==(const PixelMask&, const PixelMask&) = default;

 private:
  int width_;
  int height_;
  std::vector<bool> bits_;
};

// Prints the picture on lines of its own, so that a failed comparison shows both shapes.
std::ostream& operator<<(std::ostream& out, const PixelMask& mask);

}  // namespace lightstring::e2e
