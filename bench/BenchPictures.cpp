// BenchPictures: the light string's pictures and the synthetic ones, as ColorRef rows.
#include "BenchPictures.h"

#include <random>

#include "assets/LightString.h"

namespace lightstring {
namespace {

// A fixed seed: every run measures the same random picture.
constexpr std::uint32_t kRandomSeed = 20261222;

ColorRef nonKeyColor() { return kUnlitNavy.toColorRef(); }

// Calls pixelAt once per pixel, along each row from the top one down, so pixel (x, y) lands at
// index y * width + x. randomHalfKey relies on that order, as its generator advances with each
// call.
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

ColorRef benchColorKey() { return kBackgroundWhite.toColorRef(); }

BenchPicture unlitBenchPicture() {
  const Bitmap unlit = unlitPicture();
  return make(unlit.width(), unlit.height(),
              [&unlit](std::int32_t x, std::int32_t y) { return unlit.at(x, y).toColorRef(); });
}

BenchPicture tiledUnlit(std::int32_t width, std::int32_t height) {
  const BenchPicture tile = unlitBenchPicture();
  return make(width, height, [&tile](std::int32_t x, std::int32_t y) {
    // Coordinates start at 0, so the remainders stay inside the tile. With the 850 x 36 tile, a
    // picture 8192 wide holds nine whole tiles (7650 columns), and its last column, 8191, reads
    // tile column 541.
    const auto column = static_cast<std::size_t>(x % tile.width);
    const auto row = static_cast<std::size_t>(y % tile.height);
    return tile.pixels[row * static_cast<std::size_t>(tile.width) + column];
  });
}

// The generator is seeded afresh on each call, so equal sizes give equal pictures.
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
    // Adding y shifts each row by one pixel: row 0 starts with navy, row 1 with the key. At width
    // 4 either row holds two key runs.
    return (x + y) % 2 == 0 ? nonKeyColor() : key;
  });
}

}  // namespace lightstring
