// A set of pixels held as y-x banded rectangles.
#include "shape/Region.h"

#include <algorithm>
#include <iterator>

namespace lightstring {
namespace {

// The builder's cuts land in the last two bands (the row being cut and the untouched rows below
// it) and at the last span of a band, so a search looks at this many elements at the end before it
// searches the whole sequence.
constexpr std::ptrdiff_t kTailLength = 3;

// std::partition_point, looking at the tail of the range first.
template <class Iterator, class Predicate>
Iterator partitionPointFromTail(Iterator first, Iterator last, Predicate isBefore) {
  const Iterator tail = last - first > kTailLength ? last - kTailLength : first;
  if (tail == first || isBefore(*std::prev(tail))) {
    return std::partition_point(tail, last, isBefore);
  }
  return std::partition_point(first, tail, isBefore);
}

std::int64_t extent(std::int32_t from, std::int32_t to) {
  return std::int64_t{to} - std::int64_t{from};
}

}  // namespace

Region Region::rectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                         std::int32_t bottom) {
  Region region;
  region.assignRectangle(left, top, right, bottom);
  return region;
}

void Region::assignRectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                             std::int32_t bottom) {
  if (left >= right || top >= bottom) {
    bands_.clear();
    return;
  }
  bands_.resize(1);  // keeps the first band and the storage of its spans
  Band& band = bands_.front();
  band.top = top;
  band.bottom = bottom;
  band.spans.assign(1, Span{left, right});
}

void Region::subtract(const Rect& cut) {
  if (cut.isEmpty() || cutInRowBand(cut)) return;
  const auto endsAbove = [&cut](const Band& band) { return band.bottom <= cut.top; };
  auto first = static_cast<std::size_t>(
      partitionPointFromTail(bands_.begin(), bands_.end(), endsAbove) - bands_.begin());
  if (first == bands_.size() || bands_[first].top >= cut.bottom) return;

  // Split the bands at the cut's top and bottom edges, so that the cut covers whole bands.
  if (bands_[first].top < cut.top) {
    splitBand(first, cut.top);
    ++first;
  }
  std::size_t last = first + 1;
  while (last < bands_.size() && bands_[last].top < cut.bottom) ++last;
  if (bands_[last - 1].bottom > cut.bottom) splitBand(last - 1, cut.bottom);

  for (std::size_t i = first; i < last; ++i) cutSpans(bands_[i].spans, cut.left, cut.right);

  const auto begin = bands_.begin() + static_cast<std::ptrdiff_t>(first);
  const auto end = bands_.begin() + static_cast<std::ptrdiff_t>(last);
  bands_.erase(std::remove_if(begin, end, [](const Band& band) { return band.spans.empty(); }),
               end);
}

void Region::subtract(const Region& other) {
  if (&other == this) {
    bands_.clear();
    return;
  }
  for (const Band& band : other.bands_) {
    for (const Span& span : band.spans)
      subtract(Rect{span.left, band.top, span.right, band.bottom});
  }
}

std::int64_t Region::area() const {
  std::int64_t total = 0;
  for (const Band& band : bands_) {
    std::int64_t columns = 0;
    for (const Span& span : band.spans) columns += extent(span.left, span.right);
    total += columns * extent(band.top, band.bottom);
  }
  return total;
}

bool Region::contains(std::int32_t x, std::int32_t y) const {
  const auto band = std::partition_point(bands_.begin(), bands_.end(),
                                         [y](const Band& b) { return b.bottom <= y; });
  if (band == bands_.end() || band->top > y) return false;
  const auto span = std::partition_point(band->spans.begin(), band->spans.end(),
                                         [x](const Span& s) { return s.right <= x; });
  return span != band->spans.end() && span->left <= x;
}

Rect Region::boundingRect() const {
  if (bands_.empty()) return {};
  Rect bounds{bands_.front().spans.front().left, bands_.front().top,
              bands_.front().spans.back().right, bands_.back().bottom};
  for (const Band& band : bands_) {
    bounds.left = std::min(bounds.left, band.spans.front().left);
    bounds.right = std::max(bounds.right, band.spans.back().right);
  }
  return bounds;
}

std::vector<Rect> Region::rectangles() const {
  std::vector<Rect> result;
  for (std::size_t i = 0; i < bands_.size();) {
    const Band& band = bands_[i];
    std::int32_t bottom = band.bottom;
    for (++i; i < bands_.size() && bands_[i].top == bottom && bands_[i].spans == band.spans; ++i) {
      bottom = bands_[i].bottom;
    }
    for (const Span& span : band.spans) result.push_back({span.left, band.top, span.right, bottom});
  }
  return result;
}

bool operator==(const Region& a, const Region& b) {
  // The rectangle list is canonical: spans never touch and equal neighbouring bands are merged.
  return a.rectangles() == b.rectangles();
}

bool Region::cutInRowBand(const Rect& cut) {
  // The builder's cut once a row has been split off: the band before the last one is the row, the
  // last one holds the rows below it, and the cut overlaps only the row's last span.
  const std::size_t count = bands_.size();
  if (count < 2) return false;
  Band& row = bands_[count - 2];
  if (row.top != cut.top || row.bottom != cut.bottom) return false;
  std::vector<Span>& spans = row.spans;
  Span& lastSpan = spans.back();
  if (lastSpan.right <= cut.left || lastSpan.left >= cut.right) return false;
  if (spans.size() > 1 && spans[spans.size() - 2].right > cut.left) return false;

  const Span before{lastSpan.left, cut.left};
  const Span after{cut.right, lastSpan.right};
  if (before.left < before.right) {
    lastSpan = before;
    if (after.left < after.right) spans.push_back(after);
  } else if (after.left < after.right) {
    lastSpan = after;
  } else {
    spans.pop_back();
    if (spans.empty()) bands_.erase(bands_.begin() + static_cast<std::ptrdiff_t>(count - 2));
  }
  return true;
}

void Region::splitBand(std::size_t i, std::int32_t y) {
  Band lower{y, bands_[i].bottom, bands_[i].spans};
  bands_[i].bottom = y;
  bands_.insert(bands_.begin() + static_cast<std::ptrdiff_t>(i + 1), std::move(lower));
}

void Region::cutSpans(std::vector<Span>& spans, std::int32_t left, std::int32_t right) {
  const auto endsBefore = [left](const Span& span) { return span.right <= left; };
  const auto first = partitionPointFromTail(spans.begin(), spans.end(), endsBefore);
  auto last = first;
  while (last != spans.end() && last->left < right) ++last;
  if (first == last) return;

  // What is left of the overlapped spans: a piece before the cut and a piece after it.
  Span pieces[2];
  std::size_t count = 0;
  if (first->left < left) pieces[count++] = {first->left, left};
  if (std::prev(last)->right > right) pieces[count++] = {right, std::prev(last)->right};

  if (count <= static_cast<std::size_t>(last - first)) {
    spans.erase(std::copy(pieces, pieces + count, first), last);
  } else {  // the cut lies inside one span and splits it in two
    *first = pieces[0];
    spans.insert(std::next(first), pieces[1]);
  }
}

}  // namespace lightstring
