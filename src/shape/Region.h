// A set of pixels held as y-x banded rectangles, the form a window shape takes.
#pragma once

#include <cstdint>
#include <vector>

#include "shape/Rect.h"

namespace lightstring {

// A set of pixels. It is held as bands of rows, sorted from top to bottom and never overlapping;
// every row of a band has the same spans, sorted from left to right, neither overlapping nor
// touching. No band and no span is empty; rows between two bands hold no pixel.
//
// Subtraction is general, and cheap for the order in which the shape builder cuts: rectangles one
// pixel high, row after row from the top, left to right within a row. Such a cut lands in the last
// bands and at the end of a band's spans, so it costs amortised constant time.
class Region {
 public:
  // The empty region.
  Region() = default;

  // The pixels of the rectangle (left, top)-(right, bottom), right and bottom exclusive. An empty
  // or inverted rectangle (right <= left or bottom <= top) gives the empty region.
  static Region rectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                          std::int32_t bottom);

  // Makes this region what rectangle() gives for the same edges, reusing the storage that it
  // already holds: the builder makes one rectangle region for every key run.
  void assignRectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom);

  // Removes the pixels of the rectangle, which may lie anywhere (partly or wholly outside the
  // region, empty or inverted: then nothing changes).
  void subtract(const Rect& cut);

  // Removes the pixels of another region (or of this one, which leaves it empty).
  void subtract(const Region& other);

  bool isEmpty() const { return bands_.empty(); }

  // The number of pixels.
  std::int64_t area() const;

  bool contains(std::int32_t x, std::int32_t y) const;

  // The smallest rectangle that holds every pixel; (0, 0)-(0, 0) for the empty region.
  Rect boundingRect() const;

  // The pixels as rectangles in y-x banded order: sorted by top, then by left; rectangles of one
  // band share top and bottom, and no two overlap. Vertically neighbouring rows with the same spans
  // come out as one band, so two regions of the same pixels give the same list. Ready for
  // QRegion::setRects and XShapeCombineRectangles with YXBanded ordering.
  std::vector<Rect> rectangles() const;

  // Compares the pixel sets, not the way they are held.
  friend bool operator==(const Region& a, const Region& b);

 private:
  struct Span {
    std::int32_t left = 0;
    std::int32_t right = 0;
    friend bool operator==(const Span&, const Span&) = default;
  };
  struct Band {
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    std::vector<Span> spans;
  };

  // The builder's usual cut, made in constant time; false, having changed nothing, for any other.
  bool cutInRowBand(const Rect& cut);

  // Splits band i at row y (top < y < bottom) into the rows above y and the rows from y on.
  void splitBand(std::size_t i, std::int32_t y);

  // Removes the columns left to right - 1 from one band's spans.
  static void cutSpans(std::vector<Span>& spans, std::int32_t left, std::int32_t right);

  std::vector<Band> bands_;
};

}  // namespace lightstring
