// The shape builder's region operations over Region, with regions reached by handles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "shape/Rect.h"
#include "shape/Region.h"
#include "shape/RowCutter.h"

namespace lightstring {

// Holds Regions and hands out handles to them, as the window system does for its regions, so that
// BuildShapeRegion runs over memory with the same calls as over GDI.
//
// Reading a picture 64 pixels at a time, the builder cuts each row through a row cutter
// (rowCutter). Reading it pixel by pixel, it keeps one working region and makes, subtracts and
// deletes one rectangle region per key run. So once the table holds a region in a slot, the next
// rectangle created while no other one holds it goes into the scratch, a handle of its own outside
// the slots, whose rectangle the handle itself carries: creating it marks the scratch taken,
// subtracting it from a region in a slot subtracts the handle's rectangle, and deleting it frees
// the scratch, all inline and with the edges where the caller keeps its handle. Every other case
// goes out of line, where the scratch is a slot like any other.
class RegionTable {
 public:
  // A slot of the table, or the scratch with its rectangle. A handle is live from createRectRgn
  // until deleteObject or take; its copies are the same handle.
  struct Handle {
    std::size_t slot = 0;  // an index into the table, or kScratch
    Rect rectangle;        // the scratch's rectangle, while nothing has been subtracted from it
  };

  // A new region of the rectangle (left, top)-(right, bottom), right and bottom exclusive.
  Handle createRectRgn(std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom) {
    if (scratch_.state == State::Free) [[likely]] {
      scratch_.state = State::Rectangle;
      return Handle{kScratch, Rect{left, top, right, bottom}};
    }
    return createInSlot(Rect{left, top, right, bottom});
  }

  // working becomes itself minus run; both must be live (they may be the same).
  void combineRgnDiff(Handle& working, const Handle& run) {
    if (run.slot == kScratch && working.slot != kScratch && scratch_.state == State::Rectangle)
        [[likely]] {
      Slot& target = slots_[working.slot];
      if (target.state == State::Rectangle) [[unlikely]]
        makeRegion(target);
      target.region.subtract(run.rectangle);
      return;
    }
    // Out of line the scratch's rectangle is read where the slots keep theirs.
    if (working.slot == kScratch) scratch_.rectangle = working.rectangle;
    if (run.slot == kScratch) scratch_.rectangle = run.rectangle;
    combineAnywhere(working.slot, run.slot);
  }

  // Ends a live handle.
  void deleteObject(Handle& region) {
    if (region.slot == kScratch) [[likely]] {
      scratch_.state = State::Free;
      return;
    }
    release(region.slot);
  }

  // A cutter of row y of a live handle's region, which from then until the cutter is closed is
  // changed through the cutter alone: for a whole row of the builder's cuts at once.
  RowCutter rowCutter(Handle& working, std::int32_t y) { return RowCutter(regionOf(working), y); }

  // Moves the region of a live handle out of the table, which ends the handle.
  Region take(const Handle& handle);

 private:
  // Free and Unavailable only for the scratch: it is unavailable until a slot is made.
  enum class State : std::uint8_t { Unavailable, Free, Rectangle, Region };

  struct Slot {
    Rect rectangle;  // the region while a Rectangle (the scratch's is in its handle, and here
                     // only out of line)
    Region region;   // the region once something has been subtracted from it; while a Rectangle,
                     // left over from the slot's last use
    State state = State::Rectangle;
  };

  // The scratch's index, never an index into the slots.
  static constexpr std::size_t kScratch = static_cast<std::size_t>(-1);
  // No slot is spare.
  static constexpr std::size_t kNoSpare = static_cast<std::size_t>(-1);

  Handle createInSlot(const Rect& rectangle);
  // The region of a live handle, made a Region if it was still a rectangle.
  Region& regionOf(const Handle& handle);
  // Slots only, so that the caller's handles can stay in registers.
  void combineAnywhere(std::size_t working, std::size_t run);
  void release(std::size_t slot);
  Slot& slotOf(std::size_t slot) { return slot == kScratch ? scratch_ : slots_[slot]; }

  static void makeRegion(Slot& slot);

  std::vector<Slot> slots_;
  Slot scratch_{Rect{}, Region(), State::Unavailable};
  std::size_t spare_ = kNoSpare;        // a free slot, the first one reused
  std::vector<std::size_t> freeSlots_;  // the other free slots
};

}  // namespace lightstring
