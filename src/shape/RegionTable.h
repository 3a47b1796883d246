// The shape builder's region operations over Region, with regions reached by handles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "shape/Rect.h"
#include "shape/Region.h"

namespace lightstring {

// Holds Regions and hands out handles to them, as the window system does for its regions, so that
// BuildShapeRegion runs over memory with the same calls as over GDI.
//
// The builder keeps one working region and makes, subtracts and deletes one rectangle region per
// key run. So once the table holds a region in a slot, the next rectangle created while no other
// one holds it goes into the scratch rectangle, a handle of its own outside the slots: creating it
// is a store of its edges, subtracting it from a region in a slot is a subtraction of a rectangle,
// and deleting it frees it, all inline. Every other case goes out of line, where the scratch is a
// slot like any other.
class RegionTable {
 public:
  // An index into the table, or kScratch. A handle is live from createRectRgn until deleteObject
  // or take.
  using Handle = std::size_t;

  // A new region of the rectangle (left, top)-(right, bottom), right and bottom exclusive.
  Handle createRectRgn(std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom) {
    if (scratch_.state == State::Free) [[likely]] {
      scratch_.state = State::Rectangle;
      scratch_.rectangle = Rect{left, top, right, bottom};
      return kScratch;
    }
    return createInSlot(Rect{left, top, right, bottom});
  }

  // working becomes itself minus run; both must be live (they may be the same).
  void combineRgnDiff(Handle& working, const Handle& run) {
    if (run == kScratch && working != kScratch && scratch_.state == State::Rectangle) [[likely]] {
      Slot& target = slots_[working];
      if (target.state == State::Rectangle) [[unlikely]]
        makeRegion(target);
      target.region.subtract(scratch_.rectangle);
      return;
    }
    combineAnywhere(working, run);
  }

  // Ends a live handle.
  void deleteObject(Handle& region) {
    if (region == kScratch) [[likely]] {
      scratch_.state = State::Free;
      return;
    }
    release(region);
  }

  // Moves the region of a live handle out of the table, which ends the handle.
  Region take(Handle handle);

 private:
  // Free and Unavailable only for the scratch: it is unavailable until a slot is made.
  enum class State : std::uint8_t { Unavailable, Free, Rectangle, Region };

  struct Slot {
    Rect rectangle;  // the region while a Rectangle
    Region region;   // the region once something has been subtracted from it; while a Rectangle,
                     // left over from the slot's last use
    State state = State::Rectangle;
  };

  // The handle of the scratch rectangle, never an index into the slots.
  static constexpr Handle kScratch = static_cast<Handle>(-1);
  // No slot is spare.
  static constexpr Handle kNoSpare = static_cast<Handle>(-1);

  Handle createInSlot(const Rect& rectangle);
  void combineAnywhere(Handle working, Handle run);
  void release(Handle handle);
  Slot& slotOf(Handle handle) { return handle == kScratch ? scratch_ : slots_[handle]; }

  static void makeRegion(Slot& slot);

  std::vector<Slot> slots_;
  Slot scratch_{Rect{}, Region(), State::Unavailable};
  Handle spare_ = kNoSpare;          // a free slot, the first one reused
  std::vector<Handle> freeHandles_;  // the other free slots
};

}  // namespace lightstring
