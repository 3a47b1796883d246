// A set of pixels held as y-x banded rectangles.
#include "shape/Region.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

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

// An index into the spans moved by a number of places.
std::size_t shifted(std::size_t index, std::ptrdiff_t by) {
  return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(index) + by);
}

bool fits16(std::int32_t value) {
  return value >= std::numeric_limits<std::int16_t>::min() &&
         value <= std::numeric_limits<std::int16_t>::max();
}

}  // namespace

Region Region::rectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                         std::int32_t bottom) {
  Region region;
  region.assignRectangle(left, top, right, bottom);
  return region;
}

Region& Region::operator=(Region&& other) noexcept {
  if (this == &other) return *this;
  bands_ = std::move(other.bands_);
  narrowSpans_ = std::move(other.narrowSpans_);
  wideSpans_ = std::move(other.wideSpans_);
  below_ = other.below_;
  openTop_ = other.openTop_;
  openBottom_ = other.openBottom_;
  openLeft_ = other.openLeft_;
  openRight_ = other.openRight_;
  wide_ = other.wide_;
  open_ = other.open_;
  other.assignRectangle(0, 0, 0, 0);
  return *this;
}

void Region::assignRectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                             std::int32_t bottom) {
  // clear() keeps the storage of the vectors.
  bands_.clear();
  narrowSpans_.clear();
  wideSpans_.clear();
  wide_ = false;
  markClosed();
  if (left >= right || top >= bottom) return;
  bands_.push_back(Band{top, bottom, 0});
  if (fits16(left) && fits16(right)) {
    narrowSpans_.push_back(spanOf<std::int16_t>(left, right));
  } else {
    wide_ = true;
    wideSpans_.push_back(spanOf<std::int32_t>(left, right));
  }
}

void Region::subtractAnywhere(Rect cut) {
  if (cut.isEmpty()) return;
  closeRow();
  withSpans([&](auto& spans) { subtractAnywhere(spans, cut); });
  openRowAtEnd();
}

void Region::openRowAtEnd() {
  const std::size_t count = bands_.size();
  if (wide_ || count < 2 || bands_[count - 1].first + 1 != narrowSpans_.size()) return;
  below_ = narrowSpans_.back();
  narrowSpans_.pop_back();
  openTop_ = bands_[count - 2].top;
  openBottom_ = bands_[count - 2].bottom;
  openLeft_ = narrowSpans_.back().left;
  openRight_ = narrowSpans_.back().right;
  open_ = true;
}

void Region::closeRow() {
  if (!open_) return;
  bands_.back().first = narrowSpans_.size();
  narrowSpans_.push_back(below_);
  markClosed();
}

void Region::markClosed() {
  open_ = false;
  openTop_ = openBottom_ = openLeft_ = openRight_ = 0;
}

template <class Coordinate>
void Region::subtractAnywhere(Spans<Coordinate>& spans, const Rect& cut) {
  const auto endsAbove = [&cut](const Band& band) { return band.bottom <= cut.top; };
  auto first = static_cast<std::size_t>(
      partitionPointFromTail(bands_.begin(), bands_.end(), endsAbove) - bands_.begin());
  if (first == bands_.size() || bands_[first].top >= cut.bottom) return;

  // Split the bands at the cut's top and bottom edges, so that the cut covers whole bands.
  if (bands_[first].top < cut.top) {
    splitBand(spans, first, cut.top);
    ++first;
  }
  std::size_t last = first + 1;
  while (last < bands_.size() && bands_[last].top < cut.bottom) ++last;
  if (bands_[last - 1].bottom > cut.bottom) splitBand(spans, last - 1, cut.bottom);

  // Cut the bands first to last - 1 in turn, moving each band's spans by what the bands before it
  // gained or lost, and keeping only the bands with spans left.
  std::ptrdiff_t moved = 0;
  std::size_t kept = first;
  for (std::size_t i = first; i < last; ++i) {
    const std::size_t begin = shifted(bands_[i].first, moved);
    const std::size_t end =
        i + 1 < bands_.size() ? shifted(bands_[i + 1].first, moved) : spans.size();
    const std::ptrdiff_t change = cutSpans(spans, begin, end, cut.left, cut.right);
    moved += change;
    if (shifted(end, change) > begin) bands_[kept++] = Band{bands_[i].top, bands_[i].bottom, begin};
  }
  bands_.erase(bands_.begin() + static_cast<std::ptrdiff_t>(kept),
               bands_.begin() + static_cast<std::ptrdiff_t>(last));
  for (std::size_t i = kept; i < bands_.size(); ++i) {
    bands_[i].first = shifted(bands_[i].first, moved);
  }
}

void Region::subtract(const Region& other) {
  if (&other == this) {
    assignRectangle(0, 0, 0, 0);
    return;
  }
  other.withSpans([&](const auto& spans) {
    for (std::size_t i = 0; i < other.bands_.size(); ++i) {
      const Band& band = other.bands_[i];
      const auto [begin, end] = other.spansOf(spans, i);
      for (auto span = begin; span != end; ++span) {
        subtract(Rect{span->left, band.top, span->right, band.bottom});
      }
    }
  });
}

std::int64_t Region::area() const {
  return withSpans([&](const auto& spans) {
    std::int64_t total = 0;
    for (std::size_t i = 0; i < bands_.size(); ++i) {
      std::int64_t columns = 0;
      const auto [begin, end] = spansOf(spans, i);
      for (auto span = begin; span != end; ++span) columns += extent(span->left, span->right);
      total += columns * extent(bands_[i].top, bands_[i].bottom);
    }
    return total;
  });
}

bool Region::contains(std::int32_t x, std::int32_t y) const {
  const auto band = std::partition_point(bands_.begin(), bands_.end(),
                                         [y](const Band& b) { return b.bottom <= y; });
  if (band == bands_.end() || band->top > y) return false;
  const auto index = static_cast<std::size_t>(band - bands_.begin());
  return withSpans([&](const auto& spans) {
    const auto [begin, end] = spansOf(spans, index);
    const auto span = std::partition_point(begin, end, [x](const auto& s) { return s.right <= x; });
    return span != end && span->left <= x;
  });
}

Rect Region::boundingRect() const {
  if (bands_.empty()) return {};
  return withSpans([&](const auto& spans) {
    Rect bounds{spans.front().left, bands_.front().top, spans.front().right, bands_.back().bottom};
    for (std::size_t i = 0; i < bands_.size(); ++i) {
      const auto [begin, end] = spansOf(spans, i);
      bounds.left = std::min<std::int32_t>(bounds.left, begin->left);
      bounds.right = std::max<std::int32_t>(bounds.right, std::prev(end)->right);
    }
    return bounds;
  });
}

std::vector<Rect> Region::rectangles() const {
  std::vector<Rect> result;
  withSpans([&](const auto& spans) {
    for (std::size_t i = 0; i < bands_.size();) {
      const Band& band = bands_[i];
      const auto [begin, end] = spansOf(spans, i);
      std::int32_t bottom = band.bottom;
      for (++i; i < bands_.size() && bands_[i].top == bottom; ++i) {
        const auto [nextBegin, nextEnd] = spansOf(spans, i);
        if (!std::equal(begin, end, nextBegin, nextEnd)) break;
        bottom = bands_[i].bottom;
      }
      for (auto span = begin; span != end; ++span) {
        result.push_back({span->left, band.top, span->right, bottom});
      }
    }
  });
  return result;
}

bool operator==(const Region& a, const Region& b) {
  // The rectangle list is canonical: spans never touch and equal neighbouring bands are merged.
  return a.rectangles() == b.rectangles();
}

template <class Coordinate>
void Region::splitBand(Spans<Coordinate>& spans, std::size_t i, std::int32_t y) {
  // The lower rows get a copy of the band's spans, right after the band's own.
  const std::size_t begin = bands_[i].first;
  const std::size_t end = i + 1 < bands_.size() ? bands_[i + 1].first : spans.size();
  const auto count = static_cast<std::ptrdiff_t>(end - begin);
  spans.insertGap(end, end - begin);
  std::copy_n(spans.begin() + begin, count, spans.begin() + end);
  const Band lower{y, bands_[i].bottom, end};
  bands_[i].bottom = y;
  bands_.insert(bands_.begin() + static_cast<std::ptrdiff_t>(i + 1), lower);
  for (std::size_t j = i + 2; j < bands_.size(); ++j)
    bands_[j].first = shifted(bands_[j].first, count);
}

template <class Coordinate>
std::ptrdiff_t Region::cutSpans(Spans<Coordinate>& spans, std::size_t begin, std::size_t end,
                                std::int32_t left, std::int32_t right) {
  using Span = BasicSpan<Coordinate>;
  const auto endsBefore = [left](const Span& span) { return span.right <= left; };
  Span* const rangeEnd = spans.begin() + end;
  Span* const first = partitionPointFromTail(spans.begin() + begin, rangeEnd, endsBefore);
  Span* last = first;
  while (last != rangeEnd && last->left < right) ++last;
  if (first == last) return 0;

  // What is left of the overlapped spans: a piece before the cut and a piece after it. A piece's
  // new edge lies inside an old span, so it fits the spans' coordinates.
  Span pieces[2];
  std::ptrdiff_t count = 0;
  if (first->left < left) pieces[count++] = spanOf<Coordinate>(first->left, left);
  if (std::prev(last)->right > right)
    pieces[count++] = spanOf<Coordinate>(right, std::prev(last)->right);

  const std::ptrdiff_t overlapped = last - first;
  const auto at = static_cast<std::size_t>(first - spans.begin());
  if (count <= overlapped) {
    std::copy(pieces, pieces + count, first);
    spans.erase(at + static_cast<std::size_t>(count),
                static_cast<std::size_t>(last - spans.begin()));
  } else {  // the cut lies inside one span and splits it in two
    *first = pieces[0];
    spans.insert(at + 1, pieces[1]);
  }
  return count - overlapped;
}

}  // namespace lightstring
