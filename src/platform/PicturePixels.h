// The shape builder's picture access on this platform: a picture read one pixel at a time.
#pragma once

#include <cstdint>
#include <memory>

#include "Picture.h"
#include "shape/ColorRef.h"
#include "shape/PictureHeader.h"

namespace lightstring {

struct ScratchSurface;  // the platform's drawing surface, defined by its implementation

// The picture's bitmap selected into a scratch surface and read through the window system's
// single-pixel read (GetPixel on Win32, the picture's colorAt elsewhere), in the roles that
// BuildShapeRegion gives a picture access. The picture must outlive the access; it is never
// changed, and its bitmap stays with it when the surface is deleted.
class PicturePixels {
 public:
  explicit PicturePixels(const Picture& picture);
  ~PicturePixels();
  PicturePixels(const PicturePixels&) = delete;
  PicturePixels& operator=(const PicturePixels&) = delete;

  // False for a null picture, which has no bitmap, or when no surface can be made.
  bool createScratchSurface();
  void selectPicture();
  // 0 x 0 when the bitmap's header cannot be read.
  PictureHeader readHeader() const;
  // kColorInvalid for any point outside the picture.
  ColorRef getPixel(std::int32_t x, std::int32_t y) const;
  void deleteScratchSurface();

 private:
  const Picture& picture_;
  std::unique_ptr<ScratchSurface> surface_;
};

}  // namespace lightstring
