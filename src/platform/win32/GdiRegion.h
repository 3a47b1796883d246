// Conversions between the program's Region and the window system's GDI regions.
#pragma once

#include <windows.h>

#include <vector>

#include "shape/Rect.h"
#include "shape/Region.h"

namespace lightstring::GdiRegion {

// The rectangles of a GDI region as GetRegionData lists them (y-x banded); empty for an empty or
// invalid region.
std::vector<Rect> rectangles(HRGN region);

// The same pixels as a Region.
Region toRegion(HRGN region);

// A new GDI region of the same pixels, owned by the caller (or by whoever it is handed to).
HRGN fromRegion(const Region& region);

}  // namespace lightstring::GdiRegion
