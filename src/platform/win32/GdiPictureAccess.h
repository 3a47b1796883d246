// The shape builder's picture access over a GDI bitmap: a scratch memory DC and GetPixel.
#pragma once

#include <windows.h>

#include <cstdint>

#include "shape/ColorRef.h"
#include "shape/PictureHeader.h"

namespace lightstring {

// Reads a bitmap through the graphics device interface, one GetPixel per read, in the roles that
// BuildShapeRegion gives its picture access. The bitmap must outlive the access and is never
// changed or deleted by it; it stays selected into the scratch surface until that is deleted.
class GdiPictureAccess {
 public:
  // How the scratch surface is made: CreateCompatibleDC, or a stand-in that fails.
  using CreateDc = HDC(WINAPI*)(HDC);

  explicit GdiPictureAccess(HBITMAP bitmap, CreateDc createDc = &CreateCompatibleDC)
      : bitmap_(bitmap), createDc_(createDc) {}

  // A memory DC compatible with the screen (no reference device); false when none can be made.
  bool createScratchSurface() {
    surface_ = createDc_(nullptr);
    return surface_ != nullptr;
  }

  // The previous bitmap that SelectObject returns is dropped: the surface is deleted with the
  // picture's bitmap still in it, which leaves the bitmap to its picture.
  void selectPicture() { SelectObject(surface_, bitmap_); }

  // GetObjectA into a BITMAP set to zero, so a failed read leaves 0 x 0. sizeof(BITMAP) is 32 on
  // 64-bit Windows (24 on 32-bit): the size passed is the structure's own.
  PictureHeader readHeader() const {
    BITMAP header{};
    GetObjectA(bitmap_, sizeof(BITMAP), &header);
    return {header.bmWidth, header.bmHeight};
  }

  // CLR_INVALID for any point outside the bitmap.
  ColorRef getPixel(std::int32_t x, std::int32_t y) const {
    return static_cast<ColorRef>(GetPixel(surface_, x, y));
  }

  void deleteScratchSurface() {
    DeleteDC(surface_);
    surface_ = nullptr;
  }

 private:
  HBITMAP bitmap_;
  CreateDc createDc_;
  HDC surface_ = nullptr;
};

}  // namespace lightstring
