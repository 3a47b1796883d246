// The shape builder's picture access on Qt: the picture's own colour read, one pixel at a time.
#include "platform/PicturePixels.h"

#include "NativeTypes.h"

namespace lightstring {

PicturePixels::PicturePixels(const Picture& picture) : picture_(picture) {}
PicturePixels::~PicturePixels() = default;

bool PicturePixels::createScratchSurface() {
  if (picture_.isNull()) return false;
  surface_ = std::make_unique<ScratchSurface>();
  return true;
}

// The image is read where it is: nothing is selected.
void PicturePixels::selectPicture() {}

PictureHeader PicturePixels::readHeader() const { return {picture_.width(), picture_.height()}; }

ColorRef PicturePixels::getPixel(std::int32_t x, std::int32_t y) const {
  return picture_.colorAt(x, y);
}

void PicturePixels::deleteScratchSurface() { surface_.reset(); }

}  // namespace lightstring
