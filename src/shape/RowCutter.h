// RowCutter: cuts one pixel row of a Region with the open row's state held in the cutter.
#pragma once

#include <cstdint>

#include "shape/Rect.h"
#include "shape/Region.h"

namespace lightstring {

// Cuts rectangles one pixel high out of row y of a region, with the same result as
// Region::subtract of each. The usual cut of the builder, inside the last span of the open row, is
// made on the cutter's own copies of the row's edges and of the end of its spans. Nothing
// takes the cutter's address, so a compiler keeps them in registers from one cut to the next,
// where the region's own members would be stored and read back around every cut (the region's
// out-of-line calls may change them). Any other cut hands the copies back, is made by the region
// and takes them again.
//
// From the cutter's making until close(), the region is changed through the cutter alone. A cut
// that throws has handed the copies back first: the region is then as the region's own subtract
// leaves it, and the cutter must not be used again.
class RowCutter {
 public:
  RowCutter(Region& region, std::int32_t y) : region_(region), top_(y) { take(); }

  RowCutter(const RowCutter&) = delete;
  RowCutter& operator=(const RowCutter&) = delete;

  // Removes the columns left to right - 1 of the row; any edges, as Region::subtract takes them.
  // Always inline: a call would take the cutter's address and keep its copies in memory.
  [[gnu::always_inline]] void cut(std::int32_t left, std::int32_t right) {
    if (left > openLeft_ && right < openRight_ && left < right) [[likely]] {
      // Inside the last span: the storage has room for the piece after the cut (see take).
      Region::storeCut(end_ - 1, openLeft_, left, right, openRight_);
      ++end_;
      openLeft_ = right;
      return;
    }
    handBack();
    subtract(region_, Rect{left, top_, right, top_ + 1});
    take();
  }

  // Hands the copies back: the region is whole again.
  void close() { handBack(); }

 private:
  // Out of line, and given the region alone, so that the cutter's address is never taken. A cut
  // that cut() does not make inside the open row is no cut inside it for the region either.
  [[gnu::noinline]] static void subtract(Region& region, Rect cut) {
    region.subtractAnywhere(cut);
  }

  // Copies the state of the region's open row when it is this row; otherwise edges of 0, inside
  // which no cut lies, so that every cut goes to the region.
  void take() {
    held_ = region_.open_ && region_.openTop_ == top_ && region_.openBottom_ == top_ + 1;
    if (!held_) {
      // Every copy is set, so that none of them lives across the region's call.
      openLeft_ = openRight_ = 0;
      end_ = nullptr;
      return;
    }
    openLeft_ = region_.openLeft_;
    openRight_ = region_.openRight_;
    // Every cut inside the last span adds a span and moves the left edge on by two columns or more,
    // so room for half the span's columns is room for all of them, and the cuts need not look.
    region_.narrowSpans_.ensureRoom(static_cast<std::size_t>(openRight_ - openLeft_) / 2);
    end_ = region_.narrowSpans_.end();
  }

  void handBack() {
    if (!held_) return;
    region_.narrowSpans_.setEnd(end_);
    region_.openLeft_ = openLeft_;
    held_ = false;
  }

  Region& region_;
  const std::int32_t top_;
  bool held_ = false;
  std::int32_t openLeft_ = 0;
  std::int32_t openRight_ = 0;
  Region::NarrowSpan* end_ = nullptr;  // one past the open row's last span
};

}  // namespace lightstring
