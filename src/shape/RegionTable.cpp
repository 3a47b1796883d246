// The shape builder's region operations over Region.
#include "shape/RegionTable.h"

#include <utility>

namespace lightstring {

RegionTable::Handle RegionTable::createRectRgn(std::int32_t left, std::int32_t top,
                                               std::int32_t right, std::int32_t bottom) {
  // The index the new slot will have if none is free; otherwise the slot freed last replaces it.
  Handle handle = slots_.size();
  if (free_.empty()) {
    slots_.emplace_back();
  } else {
    handle = free_.back();
    free_.pop_back();
  }
  slots_[handle].assignRectangle(left, top, right, bottom);
  return handle;
}

Region RegionTable::take(const Handle& handle) {
  // The move leaves an empty region in the slot, so the slot can go straight on the free list.
  Region region = std::move(slots_[handle]);
  free_.push_back(handle);
  return region;
}

}  // namespace lightstring
