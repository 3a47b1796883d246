// The shape builder over a picture's RGB32 image, with its regions held in memory.
#include "platform/PictureShape.h"

#include <cstring>

#include "NativeTypes.h"
#include "shape/BuildShapeRegion.h"
#include "shape/RegionTable.h"

namespace lightstring {
namespace {

// Reads a picture's pixels in place. The image's size and memory are taken once: the builder reads
// every pixel through getPixel. A null picture has no surface to read from.
class PictureAccess {
 public:
  explicit PictureAccess(const Picture& picture) {
    if (const PictureImage* image = picture.image()) {
      bits_ = image->image.constBits();
      stride_ = image->image.bytesPerLine();
      width_ = image->image.width();
      height_ = image->image.height();
    }
  }

  bool createScratchSurface() { return bits_ != nullptr; }
  void selectPicture() {}
  PictureHeader readHeader() const { return {width_, height_}; }

  ColorRef getPixel(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kColorInvalid;
    QRgb rgb;
    std::memcpy(&rgb, bits_ + static_cast<qsizetype>(y) * stride_ + x * qsizetype{4}, sizeof rgb);
    return static_cast<ColorRef>(qRed(rgb)) | static_cast<ColorRef>(qGreen(rgb)) << 8 |
           static_cast<ColorRef>(qBlue(rgb)) << 16;
  }

  void deleteScratchSurface() {}

 private:
  const uchar* bits_ = nullptr;
  qsizetype stride_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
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
