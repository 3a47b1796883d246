// Pictures as 24-bit DIB sections: bitmaps that GDI draws and reads, with their bits in memory.
#include "platform/Picture.h"

#include "NativeTypes.h"

namespace lightstring {
namespace {

// Copies colours laid out as 0x00BBGGRR into a 24-bit DIB section owned by a shared PictureImage,
// and reads single pixels back straight from its memory, without a device context. Writing and
// reading rely on the same row stride and the same blue, green, red byte order, so a change to
// either must be made on both sides.
constexpr int kBytesPerPixel = 3;

// DIB rows are padded to whole 32-bit words.
int strideOf(int width) { return (width * kBytesPerPixel + 3) & ~3; }

}  // namespace

PictureImage::~PictureImage() {
  // Deleting a DIB section also frees its pixel memory, so bits is dead from here on.
  if (bitmap) DeleteObject(bitmap);
}

Picture Picture::fromColorRefs(int width, int height, std::span<const std::uint32_t> colorRefs) {
  auto picture = std::make_shared<PictureImage>();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down: row 0 first, as the colours come
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  picture->bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // When GDI refuses the bitmap, size and bits keep their initial values, and colorAt tests bits
  // before reading.
  if (picture->bitmap) {
    picture->width = width;
    picture->height = height;
    picture->stride = strideOf(width);
    auto* rows = static_cast<std::uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
      // Each row starts at a multiple of the stride, not where the last one ended: at width 5 the
      // pixels take 15 bytes but the stride is 16.
      std::uint8_t* pixel = rows + static_cast<std::ptrdiff_t>(y) * picture->stride;
      for (int x = 0; x < width; ++x, pixel += kBytesPerPixel) {
        const std::uint32_t color =
            colorRefs[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
        pixel[0] = static_cast<std::uint8_t>(color >> 16);  // blue
        pixel[1] = static_cast<std::uint8_t>(color >> 8);   // green
        pixel[2] = static_cast<std::uint8_t>(color);        // red
      }
    }
    picture->bits = rows;
  }
  return Picture(std::move(picture));
}

int Picture::width() const { return image_ ? image_->width : 0; }
int Picture::height() const { return image_ ? image_->height : 0; }

ColorRef Picture::colorAt(int x, int y) const {
  if (!image_ || !image_->bits || x < 0 || y < 0 || x >= image_->width || y >= image_->height) {
    return kColorInvalid;
  }
  const std::uint8_t* pixel = image_->bits + static_cast<std::ptrdiff_t>(y) * image_->stride +
                              static_cast<std::ptrdiff_t>(x) * kBytesPerPixel;
  return static_cast<std::uint32_t>(pixel[2]) | static_cast<std::uint32_t>(pixel[1]) << 8 |
         static_cast<std::uint32_t>(pixel[0]) << 16;
}

}  // namespace lightstring
