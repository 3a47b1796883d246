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

Region& RegionTable::regionOf(const Handle& handle) {
  if (handle.slot == kScratch) scratch_.rectangle = handle.rectangle;
  Slot& slot = slotOf(handle.slot);
  if (slot.state == State::Rectangle) makeRegion(slot);
  return slot.region;
}

void RegionTable::combineAnywhere(std::size_t working, std::size_t run) {
  Slot& target = slotOf(working);
  if (target.state == State::Rectangle) makeRegion(target);
  const Slot& cut = slotOf(run);  // target itself when working is run
  if (cut.state == State::Rectangle) {
    target.region.subtract(cut.rectangle);
  } else {
    target.region.subtract(cut.region);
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
  Region region = std::exchange(regionOf(handle), Region());
  release(handle.slot);
  return region;
}

void RegionTable::makeRegion(Slot& slot) {
  const Rect& r = slot.rectangle;
  slot.region.assignRectangle(r.left, r.top, r.right, r.bottom);
  slot.state = State::Region;
}

}  // namespace lightstring
