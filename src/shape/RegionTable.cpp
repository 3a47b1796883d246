// The shape builder's region operations over Region.
#include "shape/RegionTable.h"

#include <utility>

namespace lightstring {

Region RegionTable::take(Handle handle) {
  Slot& slot = slots_[handle];
  if (slot.isRectangle) makeRegion(slot);
  release(handle);
  return std::exchange(slot.region, Region());
}

void RegionTable::makeRegion(Slot& slot) {
  const Rect& r = slot.rectangle;
  slot.region.assignRectangle(r.left, r.top, r.right, r.bottom);
  slot.isRectangle = false;
}

}  // namespace lightstring
