// The shape builder's region operations over Region, with regions reached by handles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "shape/Rect.h"
#include "shape/Region.h"

namespace lightstring {

// Holds Regions and hands out handles to them, as the window system does for its regions, so that
// BuildShapeRegion runs over memory with the same calls as over GDI. The builder makes, subtracts
// and deletes one rectangle region per key run, so a region stays a bare rectangle until something
// is subtracted from it, the slot deleted last serves the next region created without going
// through the list of free slots, and the calls are inline.
class RegionTable {
 public:
  // An index into the table. A handle is live from createRectRgn until deleteObject or take.
  using Handle = std::size_t;

  // A new region of the rectangle (left, top)-(right, bottom), right and bottom exclusive.
  Handle createRectRgn(std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom) {
    Handle handle = spare_;
    if (handle != kNoSpare) {
      spare_ = kNoSpare;
    } else if (!freeHandles_.empty()) {
      handle = freeHandles_.back();
      freeHandles_.pop_back();
    } else {
      handle = slots_.size();
      slots_.emplace_back();
    }
    Slot& slot = slots_[handle];
    slot.rectangle = Rect{left, top, right, bottom};
    slot.isRectangle = true;
    return handle;
  }

  // working becomes itself minus run; both must be live (they may be the same).
  void combineRgnDiff(Handle& working, const Handle& run) {
    Slot& target = slots_[working];
    if (target.isRectangle) makeRegion(target);
    const Slot& cut = slots_[run];  // target itself when working == run
    if (cut.isRectangle) {
      target.region.subtract(cut.rectangle);
    } else {
      target.region.subtract(cut.region);
    }
  }

  // Ends a live handle.
  void deleteObject(Handle& region) { release(region); }

  // Moves the region of a live handle out of the table, which ends the handle.
  Region take(Handle handle);

 private:
  struct Slot {
    Rect rectangle;  // the region while isRectangle
    Region region;   // the region once something has been subtracted from it; while isRectangle,
                     // left over from the slot's last use
    bool isRectangle = true;
  };

  // No handle is spare.
  static constexpr Handle kNoSpare = static_cast<Handle>(-1);

  static void makeRegion(Slot& slot);

  // Makes a slot free: the spare one, or one in the list when a slot is spare already.
  void release(Handle handle) {
    if (spare_ == kNoSpare) {
      spare_ = handle;
    } else {
      freeHandles_.push_back(handle);
    }
  }

  std::vector<Slot> slots_;
  Handle spare_ = kNoSpare;          // a free slot, the first one reused
  std::vector<Handle> freeHandles_;  // the other free slots
};

}  // namespace lightstring
