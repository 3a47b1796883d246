// The shape builder over a picture's bitmap, through GDI: a memory DC, GetPixel and HRGNs.
#include "platform/PictureShape.h"

#include "GdiPictureAccess.h"
#include "GdiRegion.h"
#include "GdiRegionOps.h"
#include "NativeTypes.h"
#include "shape/BuildShapeRegion.h"

namespace lightstring {

// The region travels as a Region between the builder and setWindowRgn, as on every platform:
// the GDI region that the scan built is read back into one here, and setWindowRgn makes the GDI
// region that the window system takes over.
std::optional<Region> BuildShapeRegion(const Picture& picture, const std::int32_t& colorKey) {
  // A null picture has no bitmap to select: as on every platform, it has no surface to read.
  if (picture.isNull()) return std::nullopt;
  GdiPictureAccess access(picture.image()->bitmap);
  GdiRegionOps regions;
  const std::optional<HRGN> shape = BuildShapeRegion(access, colorKey, regions);
  if (!shape) return std::nullopt;
  Region region = GdiRegion::toRegion(*shape);
  DeleteObject(*shape);
  return region;
}

}  // namespace lightstring
