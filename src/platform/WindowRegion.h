// The window system's regions, as the shape builder makes them and a window takes its shape.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "shape/Rect.h"

namespace lightstring {

struct NativeRegion;  // the window system's region, defined by its implementation

// Deletes a native region (DeleteObject on Win32): the implementation's own.
void deleteNativeRegion(NativeRegion* region) noexcept;

struct NativeRegionDeleter {
  void operator()(NativeRegion* region) const noexcept { deleteNativeRegion(region); }
};
using NativeRegionPointer = std::unique_ptr<NativeRegion, NativeRegionDeleter>;

// One region of the window system (an HRGN on Win32, a Region in memory on Qt), deleted with the
// WindowRegion that holds it; moved, never copied. A default WindowRegion holds none.
class WindowRegion {
 public:
  WindowRegion() = default;
  explicit WindowRegion(NativeRegionPointer native) : native_(std::move(native)) {}

  // The pixels as rectangles, sorted by top, then by left; empty for a region of no pixel.
  std::vector<Rect> rectangles() const;

  NativeRegion* native() const { return native_.get(); }

 private:
  NativeRegionPointer native_;
};

// CreateRectRgn, CombineRgn in mode RGN_DIFF and DeleteObject, in the roles that BuildShapeRegion
// gives its region operations; their results are not tested.
class WindowRegions {
 public:
  using Handle = WindowRegion;

  // Right and bottom edges exclusive.
  Handle createRectRgn(std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom);
  // working becomes itself minus run.
  void combineRgnDiff(Handle& working, const Handle& run);
  void deleteObject(Handle& region) { region = WindowRegion(); }
};

}  // namespace lightstring
