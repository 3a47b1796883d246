// The shape builder's picture access on Win32: a memory DC with the picture's bitmap, and GetPixel.
#include "platform/PicturePixels.h"

#include "NativeTypes.h"

namespace lightstring {

PicturePixels::PicturePixels(const Picture& picture) : picture_(picture) {}

PicturePixels::~PicturePixels() { deleteScratchSurface(); }

// A memory DC compatible with the screen (no reference device).
bool PicturePixels::createScratchSurface() {
  if (picture_.isNull()) return false;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return false;
  surface_ = std::make_unique<ScratchSurface>(ScratchSurface{dc});
  return true;
}

// The previous bitmap that SelectObject returns is dropped: the surface is deleted with the
// picture's bitmap still in it, which leaves the bitmap to its picture.
void PicturePixels::selectPicture() { SelectObject(surface_->dc, picture_.image()->bitmap); }

// GetObjectA into a BITMAP set to zero, so a failed read leaves 0 x 0. sizeof(BITMAP) is 32 on
// 64-bit Windows (24 on 32-bit): the size passed is the structure's own.
PictureHeader PicturePixels::readHeader() const {
  BITMAP header{};
  GetObjectA(picture_.image()->bitmap, sizeof(BITMAP), &header);
  return {header.bmWidth, header.bmHeight};
}

ColorRef PicturePixels::getPixel(std::int32_t x, std::int32_t y) const {
  return static_cast<ColorRef>(GetPixel(surface_->dc, x, y));
}

void PicturePixels::deleteScratchSurface() {
  if (!surface_) return;
  DeleteDC(surface_->dc);
  surface_.reset();
}

}  // namespace lightstring
