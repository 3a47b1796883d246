// The shape builder's region operations over Region, with regions reached by handles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "shape/Region.h"
#include "shape/RowCutter.h"

namespace lightstring {

// Holds Regions in slots and hands out their indices as handles, as the window system does for
// its regions, so that BuildShapeRegion runs over memory with the same calls as over GDI. A
// deleted handle's slot goes on the free list and is reused, storage and all, by the next region
// made: the pixel-by-pixel build makes one rectangle region for every key run.
class RegionTable {
 public:
  // A slot's index. A handle is live from createRectRgn until deleteObject or take; its copies are
  // the same handle.
  using Handle = std::size_t;

  // A new region of the rectangle (left, top)-(right, bottom), right and bottom exclusive.
  Handle createRectRgn(std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom);

  // working becomes itself minus run; both must be live (they may be the same).
  void combineRgnDiff(Handle& working, const Handle& run) { slots_[working].subtract(slots_[run]); }

  // Ends a live handle.
  void deleteObject(Handle& region) { free_.push_back(region); }

  // A cutter of row y of a live handle's region, which from then until the cutter is closed is
  // changed through the cutter alone: for a whole row of the builder's cuts at once.
  RowCutter rowCutter(Handle& working, std::int32_t y) { return RowCutter(slots_[working], y); }

  // Moves the region of a live handle out of the table, which ends the handle.
  Region take(const Handle& handle);

 private:
  std::deque<Region> slots_;  // a deque, so that a cutter's region stays put as slots are added
  std::vector<Handle> free_;
};

}  // namespace lightstring
