// The shape builder over a picture's RGB32 image, with its regions held in memory.
#include "platform/PictureShape.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

#include "NativeTypes.h"
#include "shape/BuildShapeRegion.h"
#include "shape/KeyBits.h"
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
    // Cast to unsigned, a negative coordinate fails the same test as one past the edge.
    if (static_cast<std::uint32_t>(x) >= static_cast<std::uint32_t>(width_) ||
        static_cast<std::uint32_t>(y) >= static_cast<std::uint32_t>(height_)) {
      return kColorInvalid;
    }
    QRgb rgb;
    std::memcpy(&rgb, bits_ + static_cast<qsizetype>(y) * stride_ + x * qsizetype{4}, sizeof rgb);
    // 0xAARRGGBB byte-swapped is 0xBBGGRRAA: shifted down, the COLORREF 0x00BBGGRR.
    return qbswap(static_cast<quint32>(rgb)) >> 8;
  }

  // An RGB32 pixel is 0xFFRRGGBB: its colour is the low 24 bits, and a key with its top byte set
  // matches none.
  std::uint64_t keyBits(std::int32_t x, std::int32_t y, ColorRef key) const {
    if (key > 0xFFFFFF) return 0;
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(bits_ + static_cast<qsizetype>(y) * stride_);
    return lightstring::keyBits(row + x, std::min(64, width_ - x), 0xFFFFFF,
                                qbswap(static_cast<quint32>(key)) >> 8);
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
