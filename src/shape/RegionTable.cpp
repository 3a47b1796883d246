// The shape builder's region operations over Region.
#include "shape/RegionTable.h"

#include <utility>

namespace lightstring {

RegionTable::Handle RegionTable::createInSlot(const Rect& rectangle) {
  std::size_t slot = spare_;
  if (slot != kNoSpare) {
    spare_ = kNoSpare;
  } else if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = slots_.size();
    slots_.emplace_back();
  }
  slots_[slot].rectangle = rectangle;
  slots_[slot].state = State::Rectangle;
  if (scratch_.state == State::Unavailable) scratch_.state = State::Free;
  return Handle{slot, Rect{}};
}

void RegionTable::combineAnywhere(Handle working, Handle cut) {
  // Making working a region changes what cut's slot holds when the two are the same.
  const bool cutIsRectangle = slotOf(cut).state == State::Rectangle;
  const Rect cutRectangle = cutIsRectangle ? rectangleOf(cut) : Rect{};
  Slot& target = slotOf(working);
  if (target.state == State::Rectangle) makeRegion(target, rectangleOf(working));
  if (cutIsRectangle) {
    target.region.subtract(cutRectangle);
  } else {
    target.region.subtract(slotOf(cut).region);  // target itself when working is run
  }
}

void RegionTable::release(std::size_t slot) {
  if (slot == kScratch) {
    scratch_.state = State::Free;
  } else if (spare_ == kNoSpare) {
    spare_ = slot;
  } else {
    freeSlots_.push_back(slot);
  }
}

Region RegionTable::take(const Handle& handle) {
  Slot& slot = slotOf(handle);
  if (slot.state == State::Rectangle) makeRegion(slot, rectangleOf(handle));
  release(handle.slot);
  return std::exchange(slot.region, Region());
}

void RegionTable::makeRegion(Slot& slot, const Rect& rectangle) {
  slot.region.assignRectangle(rectangle.left, rectangle.top, rectangle.right, rectangle.bottom);
  slot.state = State::Region;
}

}  // namespace lightstring
