// Window regions on Win32: GDI regions (HRGN), read back through GetRegionData.
#include "platform/WindowRegion.h"

#include <cstddef>
#include <cstring>

#include "NativeTypes.h"

namespace lightstring {

// Creates GDI regions, subtracts one from another in place, and reads the result back as plain
// rectangles. Each step works on the HRGN inside a NativeRegion.
void deleteNativeRegion(NativeRegion* region) noexcept { delete region; }

// GetRegionData lists a region's rectangles y-x banded.
std::vector<Rect> WindowRegion::rectangles() const {
  if (!native_) return {};
  // With a null buffer the call only reports the bytes needed, header included; 0 means failure,
  // which the next check turns into an empty list.
  const DWORD size = GetRegionData(native_->hrgn, 0, nullptr);
  if (size < sizeof(RGNDATAHEADER)) return {};
  std::vector<std::byte> buffer(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  if (GetRegionData(native_->hrgn, size, data) != size) return {};
  std::vector<Rect> result;
  result.reserve(data->rdh.nCount);
  for (DWORD i = 0; i < data->rdh.nCount; ++i) {
    RECT rect;
    // Buffer is declared as a char array, so each RECT is copied out rather than read through a
    // cast pointer.
    std::memcpy(&rect, data->Buffer + i * sizeof(RECT), sizeof(RECT));
    result.push_back({rect.left, rect.top, rect.right, rect.bottom});
  }
  return result;
}

WindowRegion WindowRegions::createRectRgn(std::int32_t left, std::int32_t top, std::int32_t right,
                                          std::int32_t bottom) {
  return WindowRegion(
      NativeRegionPointer(new NativeRegion(CreateRectRgn(left, top, right, bottom))));
}

void WindowRegions::combineRgnDiff(WindowRegion& working, const WindowRegion& run) {
  // GDI lets the destination be a source too, so working keeps its handle.
  CombineRgn(working.native()->hrgn, working.native()->hrgn, run.native()->hrgn, RGN_DIFF);
}

}  // namespace lightstring
