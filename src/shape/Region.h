// A set of pixels held as y-x banded rectangles, the form a window shape takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "shape/Rect.h"

namespace lightstring {

// A set of pixels. It is held as bands of rows, sorted from top to bottom and never overlapping;
// every row of a band has the same spans, sorted from left to right, neither overlapping nor
// touching. No band and no span is empty; rows between two bands hold no pixel. Edges are 32-bit,
// as a Rect's, so that a region holds whatever a window system's region converts into.
//
// The shape builder's cuts, one pixel high, from the top down and left to right within a row, each
// split the last span of a row above the rest of the picture: such a cut takes a search of the
// bands and moves at most two spans and one band, however wide and however cut the region is.
class Region {
 public:
  // The columns left to right - 1 of a band's rows.
  struct Span {
    std::int32_t left = 0;
    std::int32_t right = 0;
    friend bool operator==(const Span&, const Span&) = default;
  };

  // The empty region.
  Region() = default;
  Region(const Region&) = default;
  Region& operator=(const Region&) = default;
  // The region moved from is left empty.
  Region(Region&& other) noexcept;
  Region& operator=(Region&& other) noexcept;

  // The pixels of the rectangle (left, top)-(right, bottom), right and bottom exclusive. An empty
  // or inverted rectangle (right <= left or bottom <= top) gives the empty region.
  static Region rectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                          std::int32_t bottom);

  // Makes this region what rectangle() gives for the same edges, keeping the storage it holds.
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
  // A band's spans are spans_[first] up to the next band's first (the last band's up to the end).
  struct Band {
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    std::size_t first = 0;
  };

  // One past band i's last span.
  std::size_t endOf(std::size_t band) const {
    return band + 1 < bands_.size() ? bands_[band + 1].first : spans_.size();
  }

  // Splits band i at row y (top < y < bottom) into the rows above y and the rows from y on.
  void splitBand(std::size_t i, std::int32_t y);

  // Removes the columns left to right - 1 from the spans begin to end - 1 and gives the change in
  // their number.
  std::ptrdiff_t cutSpans(std::size_t begin, std::size_t end, std::int32_t left,
                          std::int32_t right);

  std::vector<Band> bands_;
  std::vector<Span> spans_;  // every band's spans, band after band
};

}  // namespace lightstring
