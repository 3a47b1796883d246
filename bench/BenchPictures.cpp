// BenchPictures: the light string's pictures and the synthetic ones, as ColorRef rows.
#include "BenchPictures.h"

#include <QImage>
#include <random>

#include "assets/LightString.h"
#include "platform/qt/NativeTypes.h"

namespace lightstring {
namespace {

// A fixed seed: every run measures the same random picture.
constexpr std::uint32_t kRandomSeed = 20261222;

ColorRef nonKeyColor() { return kUnlitNavy.toColorRef(); }

QRgb toQRgb(ColorRef color) {
  return qRgb(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
              static_cast<int>((color >> 16) & 0xFF));
}

template <class PixelAt>
BenchPicture make(std::int32_t width, std::int32_t height, PixelAt pixelAt) {
  BenchPicture picture{width, height, {}};
  picture.pixels.reserve(static_cast<std::size_t>(picture.pixelCount()));
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) picture.pixels.push_back(pixelAt(x, y));
  }
  return picture;
}

}  // namespace

Picture BenchPicture::toPicture() const { return Picture::fromColorRefs(width, height, pixels); }

PixelGrid BenchPicture::toGrid() const {
  PixelGrid grid(width, height, 0);
  std::size_t i = 0;
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) grid.setPixel(x, y, pixels[i++]);
  }
  return grid;
}

ColorRef benchColorKey() { return kBackgroundWhite.toColorRef(); }

QRgb benchKeyPixel() { return toQRgb(benchColorKey()); }

BenchPicture unlitBenchPicture() {
  const Bitmap unlit = unlitPicture();
  return make(unlit.width(), unlit.height(),
              [&unlit](std::int32_t x, std::int32_t y) { return unlit.at(x, y).toColorRef(); });
}

BenchPicture tiledUnlit(std::int32_t width, std::int32_t height) {
  const BenchPicture tile = unlitBenchPicture();
  return make(width, height, [&tile](std::int32_t x, std::int32_t y) {
    const auto column = static_cast<std::size_t>(x % tile.width);
    const auto row = static_cast<std::size_t>(y % tile.height);
    return tile.pixels[row * static_cast<std::size_t>(tile.width) + column];
  });
}

BenchPicture randomHalfKey(std::int32_t width, std::int32_t height) {
  std::mt19937 random(kRandomSeed);
  std::bernoulli_distribution isKey(0.5);
  const ColorRef key = benchColorKey();
  return make(width, height,
              [&](std::int32_t, std::int32_t) { return isKey(random) ? key : nonKeyColor(); });
}

BenchPicture checkerboard(std::int32_t width, std::int32_t height) {
  const ColorRef key = benchColorKey();
  return make(width, height, [key](std::int32_t x, std::int32_t y) {
    return (x + y) % 2 == 0 ? nonKeyColor() : key;
  });
}

QBitmap nonKeyMask(const Picture& picture, ColorRef key) {
  const QImage& image = picture.image()->image;
  const QRgb keyPixel = toQRgb(key);
  // Black is color1, the pixels a QRegion made from the bitmap holds.
  QImage mask(image.size(), QImage::Format_MonoLSB);
  mask.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  mask.fill(0);
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (row[x] != keyPixel) mask.setPixel(x, y, 1);
    }
  }
  return QBitmap::fromImage(mask);
}

}  // namespace lightstring
