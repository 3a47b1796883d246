// RowCutter: cuts one pixel row of a Region at a time, left to right.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "shape/Rect.h"
#include "shape/Region.h"

namespace lightstring {

// Cuts rectangles one pixel high out of row y of a region, with the same result as
// Region::subtract of each. The builder cuts from the top down, so row y is the first row of the
// region's last band, a single span (the rest of the picture): the cutter takes that span out,
// appends the pieces between the cuts and puts the rest back on close(). The pieces go to the
// region a block at a time, so that a cut is a compare and a store. A cut that the region is not
// in the state for (a row not so held, a cut reaching back left of an earlier one) closes the row
// and goes to Region::subtract, as do the cuts after it.
//
// From the cutter's making until close(), the region is changed through the cutter alone. The
// destructor closes the row, so that a cut that throws leaves the region whole.
class RowCutter {
 public:
  RowCutter(Region& region, std::int32_t y) : region_(region), y_(y), rest_(region.openRow(y)) {
    if (rest_) {
      from_ = rest_->span.left;
      right_ = rest_->span.right;
    }
  }
  ~RowCutter() { close(); }

  RowCutter(const RowCutter&) = delete;
  RowCutter& operator=(const RowCutter&) = delete;

  // Removes the columns left to right - 1 of the row; any edges, as Region::subtract takes them.
  void cut(std::int32_t left, std::int32_t right) {
    if (left >= right) return;
    if (rest_ && left >= from_) {
      // The row holds its pieces and the rest of its span, from from_ to right_.
      if (left >= right_) return;
      if (left > from_) {
        pieces_[count_++] = Region::Span{from_, left};
        if (count_ == pieces_.size()) flush();
      }
      from_ = std::min(right, right_);
      return;
    }
    close();
    region_.subtract(Rect{left, y_, right, y_ + 1});
  }

  // Puts the rest of the row and the rows below back: the region is whole again.
  void close() noexcept {
    if (!rest_) return;
    flush();
    region_.closeRow(*rest_, from_);
    rest_.reset();
  }

 private:
  void flush() noexcept {
    region_.appendToRow(pieces_.data(), count_);
    count_ = 0;
  }

  Region& region_;
  const std::int32_t y_;
  std::optional<Region::RowRest> rest_;  // what the region gave, while the row is held
  std::int32_t from_ = 0;                // the rest of the row's span, from_ to right_
  std::int32_t right_ = 0;
  std::array<Region::Span, 64> pieces_;  // the pieces not yet appended
  std::size_t count_ = 0;
};

}  // namespace lightstring
