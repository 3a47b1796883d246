// Pictures held as RGB32 images, converted once when they are made.
#include "platform/Picture.h"

#include <cstring>

#include "NativeTypes.h"

namespace lightstring {
namespace {

// Turns 0x00BBGGRR colour values into opaque 0xFFRRGGBB pixels when a picture is made, and back
// when one is read. fromColorRefs fills the image, then stores its size, row stride and pixel
// pointer beside it; width, height and colorAt answer from those alone.
QRgb toQRgb(std::uint32_t colorRef) {
  return qRgb(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
              static_cast<int>((colorRef >> 16) & 0xFF));
}

// The alpha byte is dropped: 0xFF112233 comes back as 0x00332211.
std::uint32_t toColorRef(QRgb rgb) {
  return static_cast<std::uint32_t>(qRed(rgb)) | static_cast<std::uint32_t>(qGreen(rgb)) << 8 |
         static_cast<std::uint32_t>(qBlue(rgb)) << 16;
}

}  // namespace

Picture Picture::fromColorRefs(int width, int height, std::span<const std::uint32_t> colorRefs) {
  auto picture = std::make_shared<PictureImage>();
  picture->image = QImage(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(picture->image.scanLine(y));
    // Row y begins at y * width, so at width 4 row 2 takes elements 8 to 11. The span must hold
    // width * height values, since subspan does not check.
    const auto source =
        colorRefs.subspan(static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                          static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) row[x] = toQRgb(source[static_cast<std::size_t>(x)]);
  }
  picture->width = picture->image.width();
  picture->height = picture->image.height();
  // Taken after the last scanLine call, which may detach the image and move its pixels.
  picture->bits = picture->image.constBits();
  picture->stride = picture->image.bytesPerLine();
  return Picture(std::move(picture));
}

int Picture::width() const { return image_ ? image_->width : 0; }
int Picture::height() const { return image_ ? image_->height : 0; }

ColorRef Picture::colorAt(int x, int y) const {
  if (!image_ || x < 0 || y < 0 || x >= image_->width || y >= image_->height) return kColorInvalid;
  QRgb rgb;
  std::memcpy(&rgb, image_->bits + y * image_->stride + x * qsizetype{4}, sizeof rgb);
  return toColorRef(rgb);
}

}  // namespace lightstring
