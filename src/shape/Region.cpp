// A set of pixels held as y-x banded rectangles.
#include "shape/Region.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace lightstring {
namespace {

// Widened before subtracting, because edges may lie anywhere in 32 bits: from -2147483648 to
// 2147483647 is 4294967295 columns, which a 32-bit difference could not hold.
std::int64_t extent(std::int32_t from, std::int32_t to) {
  return std::int64_t{to} - std::int64_t{from};
}

// An index into the spans moved by a number of places.
std::size_t shifted(std::size_t index, std::ptrdiff_t by) {
  return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(index) + by);
}

}  // namespace

Region::Region(Region&& other) noexcept
    : bands_(std::move(other.bands_)), spans_(std::move(other.spans_)) {}

// Both vectors are emptied together, since a band left without its spans would index past the end
// of spans_. Moving a region onto itself keeps its content: exchange takes the old vectors out
// before they are assigned back.
Region& Region::operator=(Region&& other) noexcept {
  bands_ = std::exchange(other.bands_, {});
  spans_ = std::exchange(other.spans_, {});
  return *this;
}

Region Region::rectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                         std::int32_t bottom) {
  Region region;
  region.assignRectangle(left, top, right, bottom);
  return region;
}

void Region::assignRectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                             std::int32_t bottom) {
  bands_.clear();
  spans_.clear();
  if (left >= right || top >= bottom) return;
  bands_.push_back(Band{top, bottom, 0});
  spans_.push_back(Span{left, right});
}

void Region::subtract(const Rect& cut) {
  if (cut.isEmpty()) return;
  // Bands are sorted and never overlap, so their bottoms ascend and a binary search finds the
  // first band that reaches below the cut's top.
  const auto endsAbove = [&cut](const Band& band) { return band.bottom <= cut.top; };
  auto first = static_cast<std::size_t>(
      std::partition_point(bands_.begin(), bands_.end(), endsAbove) - bands_.begin());
  // The cut lies below every band, or wholly in rows that hold no pixel.
  if (first == bands_.size() || bands_[first].top >= cut.bottom) return;

  // Split the bands at the cut's top and bottom edges, so that the cut covers whole bands.
  if (bands_[first].top < cut.top) {
    // For a band of rows 0 to 9 and a cut of row 3, this split leaves 0-3 and 3-10, and first
    // moves on to the second. The split at the cut's bottom then gives 3-4 and 4-10, so only band
    // 3-4 has its spans cut.
    splitBand(first, cut.top);
    ++first;
  }
  std::size_t last = first + 1;
  while (last < bands_.size() && bands_[last].top < cut.bottom) ++last;
  if (bands_[last - 1].bottom > cut.bottom) splitBand(last - 1, cut.bottom);

  // Cut the bands first to last - 1 in turn, each one's spans moved by what the bands before it
  // gained or lost, and keep only the bands with spans left.
  std::ptrdiff_t moved = 0;
  std::size_t kept = first;
  for (std::size_t i = first; i < last; ++i) {
    // Bands from i on still hold their old first, because kept never passes i and so no band is
    // overwritten before it is read. The region's last band ends at spans_.size(), which is
    // already up to date and must not be shifted.
    const std::size_t begin = shifted(bands_[i].first, moved);
    const std::size_t end =
        i + 1 < bands_.size() ? shifted(bands_[i + 1].first, moved) : spans_.size();
    const std::ptrdiff_t change = cutSpans(begin, end, cut.left, cut.right);
    moved += change;
    if (shifted(end, change) > begin) bands_[kept++] = Band{bands_[i].top, bands_[i].bottom, begin};
  }
  bands_.erase(bands_.begin() + static_cast<std::ptrdiff_t>(kept),
               bands_.begin() + static_cast<std::ptrdiff_t>(last));
  // Bands below the cut keep their spans but still carry old indices; the kept ones above were
  // already written with new ones.
  for (std::size_t i = kept; i < bands_.size(); ++i)
    bands_[i].first = shifted(bands_[i].first, moved);
}

void Region::subtract(const Region& other) {
  // The loop below reads other's bands while this region's change, so a region taken from itself
  // has to be handled apart.
  if (&other == this) {
    assignRectangle(0, 0, 0, 0);
    return;
  }
  for (std::size_t i = 0; i < other.bands_.size(); ++i) {
    const Band& band = other.bands_[i];
    for (std::size_t s = band.first; s < other.endOf(i); ++s) {
      subtract(Rect{other.spans_[s].left, band.top, other.spans_[s].right, band.bottom});
    }
  }
}

std::int64_t Region::area() const {
  std::int64_t total = 0;
  for (std::size_t i = 0; i < bands_.size(); ++i) {
    std::int64_t columns = 0;
    for (std::size_t s = bands_[i].first; s < endOf(i); ++s) {
      columns += extent(spans_[s].left, spans_[s].right);
    }
    total += columns * extent(bands_[i].top, bands_[i].bottom);
  }
  return total;
}

bool Region::contains(std::int32_t x, std::int32_t y) const {
  // The only band that can hold row y is the first whose bottom is past it; if that band starts
  // below y, the row lies in a gap.
  const auto band = std::partition_point(bands_.begin(), bands_.end(),
                                         [y](const Band& b) { return b.bottom <= y; });
  if (band == bands_.end() || band->top > y) return false;
  const auto end = spans_.begin() + static_cast<std::ptrdiff_t>(
                                        endOf(static_cast<std::size_t>(band - bands_.begin())));
  const auto span = std::partition_point(spans_.begin() + static_cast<std::ptrdiff_t>(band->first),
                                         end, [x](const Span& s) { return s.right <= x; });
  return span != end && span->left <= x;
}

Rect Region::boundingRect() const {
  if (bands_.empty()) return {};
  Rect bounds{spans_.front().left, bands_.front().top, spans_.front().right, bands_.back().bottom};
  for (std::size_t i = 0; i < bands_.size(); ++i) {
    // No band is empty and spans are sorted, so a band's first and last spans give its outermost
    // columns.
    bounds.left = std::min(bounds.left, spans_[bands_[i].first].left);
    bounds.right = std::max(bounds.right, spans_[endOf(i) - 1].right);
  }
  return bounds;
}

std::vector<Rect> Region::rectangles() const {
  std::vector<Rect> result;
  const auto at = [this](std::size_t index) {
    return spans_.begin() + static_cast<std::ptrdiff_t>(index);
  };
  for (std::size_t i = 0; i < bands_.size();) {
    const Band& band = bands_[i];
    const std::size_t end = endOf(i);
    std::int32_t bottom = band.bottom;
    // Joins following bands while each starts where the last one ended and has equal spans, in
    // number too. Bands 0-3 and 3-10 with the same spans give one set of rectangles from 0 to 10;
    // a gap or a differing span stops the join, and i stays at the band that starts the next
    // group.
    for (++i; i < bands_.size() && bands_[i].top == bottom; ++i) {
      if (!std::equal(at(band.first), at(end), at(bands_[i].first), at(endOf(i)))) break;
      bottom = bands_[i].bottom;
    }
    for (std::size_t s = band.first; s < end; ++s) {
      result.push_back({spans_[s].left, band.top, spans_[s].right, bottom});
    }
  }
  return result;
}

bool operator==(const Region& a, const Region& b) {
  // The rectangle list is canonical: spans never touch and equal neighbouring bands are merged.
  return a.rectangles() == b.rectangles();
}

void Region::splitBand(std::size_t i, std::int32_t y) {
  // The lower rows get a copy of the band's spans, right after the band's own.
  const std::size_t begin = bands_[i].first;
  const std::size_t end = endOf(i);
  const std::size_t count = end - begin;
  // Room is made first and filled by index afterwards, because the insertion may move the storage
  // and a vector cannot insert a range of its own elements.
  spans_.insert(spans_.begin() + static_cast<std::ptrdiff_t>(end), count, Span{});
  std::copy_n(spans_.begin() + static_cast<std::ptrdiff_t>(begin),
              static_cast<std::ptrdiff_t>(count),
              spans_.begin() + static_cast<std::ptrdiff_t>(end));
  const Band lower{y, bands_[i].bottom, end};
  bands_[i].bottom = y;
  bands_.insert(bands_.begin() + static_cast<std::ptrdiff_t>(i + 1), lower);
  // The lower band begins at the old end, where its copy lies; every band after it moves by the
  // spans added.
  for (std::size_t j = i + 2; j < bands_.size(); ++j) bands_[j].first += count;
}

std::ptrdiff_t Region::cutSpans(std::size_t begin, std::size_t end, std::int32_t left,
                                std::int32_t right) {
  const auto rangeEnd = spans_.begin() + static_cast<std::ptrdiff_t>(end);
  // From first to last are the spans sharing a column with the cut. One that merely ends at left
  // or starts at right is untouched.
  const auto first =
      std::partition_point(spans_.begin() + static_cast<std::ptrdiff_t>(begin), rangeEnd,
                           [left](const Span& s) { return s.right <= left; });
  auto last = first;
  while (last != rangeEnd && last->left < right) ++last;
  if (first == last) return 0;

  // What is left of the overlapped spans: a piece before the cut and a piece after it.
  Span pieces[2];
  std::ptrdiff_t count = 0;
  if (first->left < left) pieces[count++] = Span{first->left, left};
  if (std::prev(last)->right > right) pieces[count++] = Span{right, std::prev(last)->right};

  // At least one span is overlapped and at most two pieces remain, so the number grows only when
  // two come from one. Cutting 4-6 from span 0-10 leaves 0-4 and 6-10 and returns 1; cutting 0-10
  // leaves nothing and returns -1. The caller must shift the later bands' first by this.
  const std::ptrdiff_t overlapped = last - first;
  if (count <= overlapped) {
    std::copy(pieces, pieces + count, first);
    spans_.erase(first + count, last);
  } else {  // the cut lies inside one span and splits it in two
    *first = pieces[0];
    spans_.insert(first + 1, pieces[1]);
  }
  return count - overlapped;
}

}  // namespace lightstring
