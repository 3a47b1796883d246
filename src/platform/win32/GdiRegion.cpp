// Conversions between Region and GDI regions, through the regions' rectangle lists.
#include "GdiRegion.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace lightstring::GdiRegion {

std::vector<Rect> rectangles(HRGN region) {
  // Called without a buffer, GetRegionData returns the bytes needed, or 0 on failure. An empty
  // region still yields a header, with a count of 0.
  const DWORD size = GetRegionData(region, 0, nullptr);
  if (size < sizeof(RGNDATAHEADER)) return {};
  std::vector<std::byte> buffer(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  if (GetRegionData(region, size, data) != size) return {};
  std::vector<Rect> result;
  result.reserve(data->rdh.nCount);
  for (DWORD i = 0; i < data->rdh.nCount; ++i) {
    RECT rect;
    // Buffer is a plain char array, so each RECT is copied out instead of being read through a
    // cast pointer.
    std::memcpy(&rect, data->Buffer + i * sizeof(RECT), sizeof(RECT));
    result.push_back({rect.left, rect.top, rect.right, rect.bottom});
  }
  return result;
}

// Region offers a rectangle and subtraction: the pixels are the bounding box less every gap that
// the banded rectangles leave, between bands and between the spans of a band.
Region toRegion(HRGN region) {
  const std::vector<Rect> rects = rectangles(region);
  if (rects.empty()) return {};
  Rect box = rects.front();
  for (const Rect& r : rects) {
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
  }
  Region result = Region::rectangle(box.left, box.top, box.right, box.bottom);
  std::int32_t row = box.top;
  // Each pass takes one band. The inner loop advances i, and always by at least one, since the
  // band's first rectangle matches its own top.
  for (std::size_t i = 0; i < rects.size();) {
    const std::int32_t top = rects[i].top;
    const std::int32_t bottom = rects[i].bottom;
    // For rectangles (0,0,2,1), (4,0,6,1) and (0,2,6,3) the box is (0,0,6,3). The first band
    // removes (2,0,4,1); the second starts at 2 while row is 1, so (0,1,6,2) goes as well.
    if (top > row) result.subtract(Rect{box.left, row, box.right, top});
    std::int32_t column = box.left;
    for (; i < rects.size() && rects[i].top == top; ++i) {
      if (rects[i].left > column) result.subtract(Rect{column, top, rects[i].left, bottom});
      column = rects[i].right;
    }
    if (column < box.right) result.subtract(Rect{column, top, box.right, bottom});
    // No step is needed after the last band, because its bottom is the box's bottom.
    row = bottom;
  }
  return result;
}

HRGN fromRegion(const Region& region) {
  const std::vector<Rect> rects = region.rectangles();
  // Empty input still gives a real, empty region, so a null result means that GDI failed.
  if (rects.empty()) return CreateRectRgn(0, 0, 0, 0);
  const Rect box = region.boundingRect();
  // The header is 32 bytes and each RECT 16, so three rectangles take 80 bytes.
  std::vector<std::byte> buffer(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(rects.size());
  data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  data->rdh.rcBound = {box.left, box.top, box.right, box.bottom};
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const RECT rect{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom};
    std::memcpy(data->Buffer + i * sizeof(RECT), &rect, sizeof(RECT));
  }
  // A null transform leaves the coordinates as they are. GDI copies the data, so the buffer may go
  // when this returns.
  return ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), data);
}

}  // namespace lightstring::GdiRegion
