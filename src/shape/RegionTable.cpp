// The shape builder's region operations over Region.
#include "shape/RegionTable.h"

#include <utility>

namespace lightstring {

RegionTable::Handle RegionTable::createInSlot(const Rect& rectangle) {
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
  slot.rectangle = rectangle;
  slot.state = State::Rectangle;
  if (scratch_.state == State::Unavailable) scratch_.state = State::Free;
  return handle;
}

void RegionTable::combineAnywhere(Handle working, Handle run) {
  Slot& target = slotOf(working);
  if (target.state == State::Rectangle) makeRegion(target);
  const Slot& cut = slotOf(run);  // target itself when working == run
  if (cut.state == State::Rectangle) {
    target.region.subtract(cut.rectangle);
  } else {
    target.region.subtract(cut.region);
  }
}

void RegionTable::release(Handle handle) {
  if (handle == kScratch) {
    scratch_.state = State::Free;
  } else if (spare_ == kNoSpare) {
    spare_ = handle;
  } else {
    freeHandles_.push_back(handle);
  }
}

Region RegionTable::take(Handle handle) {
  Slot& slot = slotOf(handle);
  if (slot.state == State::Rectangle) makeRegion(slot);
  release(handle);
  return std::exchange(slot.region, Region());
}

void RegionTable::makeRegion(Slot& slot) {
  const Rect& r = slot.rectangle;
  slot.region.assignRectangle(r.left, r.top, r.right, r.bottom);
  slot.state = State::Region;
}

}  // namespace lightstring
