// The shape builder's region operations over Region.
#include "shape/RegionTable.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace lightstring {
namespace {

// 16 MiB of spans at most: glibc hands out a larger block straight from the system, to be faulted
// in again on every build, where a smaller one is reused from the last.
constexpr std::uint64_t kMostSpansReserved = std::uint64_t{1} << 21;

}  // namespace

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
  // The builder cuts key runs one row high out of the whole picture: each row keeps at most every
  // other pixel as a span of its own, and a band of its own. Room for that worst case is taken at
  // once (address space, not memory, until the spans are written), up to a bound, so that growing
  // the spans never copies them all over again.
  if (r.isEmpty()) return;
  const auto rows = static_cast<std::uint64_t>(std::int64_t{r.bottom} - r.top);
  const auto columns = static_cast<std::uint64_t>(std::int64_t{r.right} - r.left);
  const std::uint64_t spans = std::min(rows * ((columns + 1) / 2) + 1, kMostSpansReserved);
  slot.region.reserve(static_cast<std::size_t>(std::min(rows + 1, spans)),
                      static_cast<std::size_t>(spans));
}

}  // namespace lightstring
