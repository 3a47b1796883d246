// The shape builder over a picture's RGB32 image, with its regions held in memory.
#include "platform/PictureShape.h"

#include "NativeTypes.h"
#include "shape/BuildShapeRegion.h"
#include "shape/RegionTable.h"

namespace lightstring {
namespace {

// Reads a picture's pixels in place. A null picture has no surface to read from.
class PictureAccess {
 public:
  explicit PictureAccess(const Picture& picture) : image_(picture.image()) {}

  bool createScratchSurface() { return image_ != nullptr; }
  void selectPicture() {}
  PictureHeader readHeader() const { return {image_->image.width(), image_->image.height()}; }

  ColorRef getPixel(std::int32_t x, std::int32_t y) const {
    const QImage& image = image_->image;
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return kColorInvalid;
    const QRgb rgb = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
    return static_cast<ColorRef>(qRed(rgb)) | static_cast<ColorRef>(qGreen(rgb)) << 8 |
           static_cast<ColorRef>(qBlue(rgb)) << 16;
  }

  void deleteScratchSurface() {}

 private:
  const PictureImage* image_;
};

}  // namespace

std::optional<Region> BuildShapeRegion(const Picture& picture, const std::int32_t& colorKey) {
  PictureAccess access(picture);
  RegionTable regions;
  const std::optional<RegionTable::Handle> handle = BuildShapeRegion(access, colorKey, regions);
  if (!handle) return std::nullopt;
  return regions.take(*handle);
}

}  // namespace lightstring
