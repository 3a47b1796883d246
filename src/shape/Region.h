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

class RowCutter;

// A set of pixels. It is held as bands of rows, sorted from top to bottom and never overlapping;
// every row of a band has the same spans, sorted from left to right, neither overlapping nor
// touching. No band and no span is empty; rows between two bands hold no pixel.
//
// Subtraction is general, and cheap for the order in which the shape builder cuts: rectangles one
// pixel high, row after row from the top, left to right within a row. Such a cut lands in the last
// two bands and at the end of a band's spans, so it costs amortised constant time; the usual one,
// inside a row's last span, is made inline in a few instructions.
class Region {
 public:
  // The empty region.
  Region() = default;
  Region(const Region&) = default;
  Region& operator=(const Region&) = default;
  // The region moved from is left empty.
  Region(Region&& other) noexcept { *this = std::move(other); }
  Region& operator=(Region&& other) noexcept;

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
  // Cuts one row through copies of the open row's edges and of the span storage (see RowCutter.h).
  friend class RowCutter;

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

  // A band's spans are spans[first] up to the next band's first (the last band's up to the end),
  // except while a row is open (see open_).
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

  // Writes a narrow span given as one word, left edge in the low half, with one store of a span,
  // which nothing but a span's edges can alias.
  static void storeWord(NarrowSpan* at, std::uint32_t word) {
    if constexpr (std::endian::native != std::endian::little) word = word << 16 | word >> 16;
    *at = std::bit_cast<NarrowSpan>(word);
  }

  // Writes two narrow spans given as words, as two storeWord calls would, with one store where
  // the processor allows it.
  static void storeTwoWords(NarrowSpan* at, std::uint32_t first, std::uint32_t second) {
    if constexpr (std::endian::native == std::endian::little) {
      const std::uint64_t both = std::uint64_t{second} << 32 | first;
      std::memcpy(static_cast<void*>(at), &both, sizeof both);
    } else {
      storeWord(at, first);
      storeWord(at + 1, second);
    }
  }

  // A narrow span's edges as the word that storeWord takes; both must fit 16 bits.
  static std::uint32_t edgesWord(std::int32_t left, std::int32_t right) {
    constexpr std::uint32_t kLow = 0xFFFF;
    return (static_cast<std::uint32_t>(left) & kLow) | static_cast<std::uint32_t>(right) << 16;
  }

  // Writes the span spanLeft to spanRight - 1 at last cut by the columns left to right - 1 inside
  // it: the span ends at the cut, and the piece after the cut, written right after it, keeps the
  // span's right edge. All four edges fit 16 bits, since the cut's lie inside the span.
  static void storeCut(NarrowSpan* last, std::int32_t spanLeft, std::int32_t left,
                       std::int32_t right, std::int32_t spanRight) {
    storeTwoWords(last, edgesWord(spanLeft, left), edgesWord(right, spanRight));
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

  // The spans of band i, first to one past the last, of the spans in use.
  template <class Coordinate>
  std::pair<const BasicSpan<Coordinate>*, const BasicSpan<Coordinate>*> spansOf(
      const Spans<Coordinate>& spans, std::size_t i) const;

  // The builder's usual cut, inside the last span of the open row. Inline and in constant time;
  // false, having changed nothing, for any other cut.
  bool cutInsideOpenRowEnd(const Rect& cut);

  // Any cut that cutInsideOpenRowEnd does not make.
  // By value, so that the caller's rectangle can stay in registers.
  void subtractAnywhere(Rect cut);
  template <class Coordinate>
  void subtractAnywhere(Spans<Coordinate>& spans, const Rect& cut);

  // Opens the row when the bands end as the builder's cuts leave them (see open_); closes it;
  // marks it closed.
  void openRowAtEnd();
  void closeRow();
  void markClosed();

  // Splits band i at row y (top < y < bottom) into the rows above y and the rows from y on.
  template <class Coordinate>
  void splitBand(Spans<Coordinate>& spans, std::size_t i, std::int32_t y);

  // Removes the columns left to right - 1 from the spans begin to end - 1 and gives the change in
  // their number.
  template <class Coordinate>
  static std::ptrdiff_t cutSpans(Spans<Coordinate>& spans, std::size_t begin, std::size_t end,
                                 std::int32_t left, std::int32_t right);

  // Every band's spans, band after band, in one vector: a cut allocates nothing once it has grown,
  // and growing moves no span where the pages can move instead. A cut never adds an edge outside
  // the spans it cuts, so a region whose rectangle had edges of 16 bits keeps them in
  // narrowSpans_, half the memory of wideSpans_, which hold them otherwise; the other is empty.
  std::vector<Band> bands_;
  Spans<std::int16_t> narrowSpans_;
  Spans<std::int32_t> wideSpans_;
  // Open, the row is the band before the last and the last band has one span, the rows below,
  // held in below_ instead of after the row's spans; the last band's first is then out of date.
  // The row's last span is then the last in narrowSpans_, its edges are kept in openLeft_ and
  // openRight_ too, and a cut inside it is two stores. A region opens a row only with narrow
  // spans, where the builder's cuts go. Closed, the four edges are 0: no cut lies inside them,
  // so the inline cut needs no look at open_.
  NarrowSpan below_;
  std::int32_t openTop_ = 0;
  std::int32_t openBottom_ = 0;
  std::int32_t openLeft_ = 0;
  std::int32_t openRight_ = 0;
  bool wide_ = false;
  bool open_ = false;
};

inline void Region::subtract(const Rect& cut) {
  if (cut.top == openTop_ && cut.bottom == openBottom_ && cutInsideOpenRowEnd(cut)) return;
  subtractAnywhere(cut);
}

inline bool Region::cutInsideOpenRowEnd(const Rect& cut) {
  if (cut.left <= openLeft_ || cut.right >= openRight_ || cut.left >= cut.right) return false;
  NarrowSpan* const piece = narrowSpans_.extend();  // may move the spans
  storeCut(piece - 1, openLeft_, cut.left, cut.right, openRight_);
  openLeft_ = cut.right;
  return true;
}

template <class Coordinate>
std::pair<const Region::BasicSpan<Coordinate>*, const Region::BasicSpan<Coordinate>*>
Region::spansOf(const Spans<Coordinate>& spans, std::size_t i) const {
  const std::size_t count = bands_.size();
  if constexpr (std::is_same_v<Coordinate, std::int16_t>) {
    if (open_ && i + 1 == count) return {&below_, &below_ + 1};
  }
  // Open, the row's spans run to the end of the vector.
  const std::size_t inVector = open_ ? count - 1 : count;
  const BasicSpan<Coordinate>* const data = spans.data();
  return {data + bands_[i].first,
          data + (i + 1 < inVector ? bands_[i + 1].first : spans.size())};
}

}  // namespace lightstring
