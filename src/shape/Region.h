// A set of pixels held as y-x banded rectangles, the form a window shape takes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "shape/Rect.h"
#include "shape/TrivialVector.h"

namespace lightstring {

// A set of pixels. It is held as bands of rows, sorted from top to bottom and never overlapping;
// every row of a band has the same spans, sorted from left to right, neither overlapping nor
// touching. No band and no span is empty; rows between two bands hold no pixel.
//
// Subtraction is general, and cheap for the order in which the shape builder cuts: rectangles one
// pixel high, row after row from the top, left to right within a row. Such a cut lands in the last
// two bands and at the end of a band's spans, so it costs amortised constant time; the usual one,
// inside a row's last span, is made inline.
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
  // A run of columns left to right - 1, with edges of 16 or 32 bits.
  template <class Coordinate>
  struct BasicSpan {
    Coordinate left = 0;
    Coordinate right = 0;
    friend bool operator==(const BasicSpan&, const BasicSpan&) = default;
  };
  using NarrowSpan = BasicSpan<std::int16_t>;
  using WideSpan = BasicSpan<std::int32_t>;
  template <class Coordinate>
  using Spans = TrivialVector<BasicSpan<Coordinate>>;

  // A band's spans are spans[first] up to the next band's first (the last band's up to the end).
  struct Band {
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    std::size_t first = 0;
  };

  // A span of the given edges, which the caller has made sure fit its coordinates.
  template <class Coordinate>
  static BasicSpan<Coordinate> spanOf(std::int32_t left, std::int32_t right) {
    return {static_cast<Coordinate>(left), static_cast<Coordinate>(right)};
  }

  // Writes a span as one word. The next cut reads it back whole, and a load of a word that two
  // narrower stores wrote cannot take its value from them: it waits until both reach the cache.
  template <class Coordinate>
  static void storeSpan(BasicSpan<Coordinate>* at, Coordinate left, Coordinate right) {
    using Unsigned = std::make_unsigned_t<Coordinate>;
    using Word = std::conditional_t<sizeof(Coordinate) == 2, std::uint32_t, std::uint64_t>;
    static_assert(sizeof(BasicSpan<Coordinate>) == sizeof(Word));
    if constexpr (std::endian::native == std::endian::little) {
      const Word word = Word{static_cast<Unsigned>(left)} |
                        Word{static_cast<Unsigned>(right)} << (8 * sizeof(Coordinate));
      std::memcpy(static_cast<void*>(at), &word, sizeof word);
    } else {
      *at = BasicSpan<Coordinate>{left, right};
    }
  }

  // Calls visit with the spans in use, narrow or wide.
  template <class Visit>
  decltype(auto) withSpans(Visit&& visit) {
    return wide_ ? visit(wideSpans_) : visit(narrowSpans_);
  }
  template <class Visit>
  decltype(auto) withSpans(Visit&& visit) const {
    return wide_ ? visit(wideSpans_) : visit(narrowSpans_);
  }

  // One past the last span of band i, of spanCount spans in all.
  std::size_t spansEnd(std::size_t i, std::size_t spanCount) const {
    return i + 1 < bands_.size() ? bands_[i + 1].first : spanCount;
  }

  // The builder's usual cut: one row band before the last band, inside the row's last span.
  // Inline, and made in constant time; false, having changed nothing, for any other cut.
  template <class Coordinate>
  bool cutInsideRowEnd(Spans<Coordinate>& spans, const Rect& cut);

  // Any cut that cutInsideRowEnd does not make.
  void subtractAnywhere(const Rect& cut);
  template <class Coordinate>
  void subtractAnywhere(Spans<Coordinate>& spans, const Rect& cut);

  // Splits band i at row y (top < y < bottom) into the rows above y and the rows from y on.
  template <class Coordinate>
  void splitBand(Spans<Coordinate>& spans, std::size_t i, std::int32_t y);

  // Removes the columns left to right - 1 from the spans begin to end - 1 and gives the change in
  // their number.
  template <class Coordinate>
  static std::ptrdiff_t cutSpans(Spans<Coordinate>& spans, std::size_t begin, std::size_t end,
                                 std::int32_t left, std::int32_t right);

  // Every band's spans, band after band, in one vector: a cut allocates nothing once it has grown,
  // and growing moves no span where the C library can grow the block in place. A cut never adds an
  // edge outside the spans it cuts, so a region whose rectangle had edges of 16 bits keeps them in
  // narrowSpans_, half the memory of wideSpans_, which hold them otherwise; the other is empty.
  std::vector<Band> bands_;
  Spans<std::int16_t> narrowSpans_;
  Spans<std::int32_t> wideSpans_;
  bool wide_ = false;
};

inline void Region::subtract(const Rect& cut) {
  const bool made = wide_ ? cutInsideRowEnd(wideSpans_, cut) : cutInsideRowEnd(narrowSpans_, cut);
  if (!made) subtractAnywhere(cut);
}

template <class Coordinate>
inline bool Region::cutInsideRowEnd(Spans<Coordinate>& spans, const Rect& cut) {
  // Once the builder has cut a row's first run, the row is the band before the last one and the
  // last one holds the rows below it in one span, the last of all: the row's last span comes just
  // before it.
  const std::size_t count = bands_.size();
  if (count < 2) return false;
  const Band& row = bands_[count - 2];
  Band& below = bands_[count - 1];
  const std::size_t size = spans.size();
  if (below.first + 1 != size || row.top != cut.top || row.bottom != cut.bottom) return false;
  const BasicSpan<Coordinate> last = spans[size - 2];
  if (cut.left <= last.left || cut.right >= last.right || cut.left >= cut.right) return false;
  // The span below moves up one place, and the piece after the cut takes its place. Both of the
  // cut's edges lie inside the last span, so they fit its coordinates.
  const BasicSpan<Coordinate> rowsBelow = spans[size - 1];  // copied: the push may move the spans
  spans.push_back(rowsBelow);
  BasicSpan<Coordinate>* const tail = spans.data() + (size - 2);
  storeSpan(tail, last.left, static_cast<Coordinate>(cut.left));
  storeSpan(tail + 1, static_cast<Coordinate>(cut.right), last.right);
  below.first = size;
  return true;
}

}  // namespace lightstring
