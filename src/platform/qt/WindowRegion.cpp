// Window regions on Qt: Regions in memory, which become a window's mask as rectangles.
#include "platform/WindowRegion.h"

#include "NativeTypes.h"

namespace lightstring {

void deleteNativeRegion(NativeRegion* region) noexcept { delete region; }

std::vector<Rect> WindowRegion::rectangles() const {
  return native_ ? native_->region.rectangles() : std::vector<Rect>{};
}

WindowRegion WindowRegions::createRectRgn(std::int32_t left, std::int32_t top, std::int32_t right,
                                          std::int32_t bottom) {
  return WindowRegion(
      NativeRegionPointer(new NativeRegion{Region::rectangle(left, top, right, bottom)}));
}

void WindowRegions::combineRgnDiff(WindowRegion& working, const WindowRegion& run) {
  working.native()->region.subtract(run.native()->region);
}

}  // namespace lightstring
