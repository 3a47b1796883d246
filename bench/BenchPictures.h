// BenchPictures: the pictures the benchmarks measure, from the light string's own to the worst
// case of the shape builder.
#pragma once

#include <QBitmap>
#include <cstdint>
#include <vector>

#include "platform/Picture.h"
#include "shape/ColorRef.h"
#include "shape/PixelGrid.h"

namespace lightstring {

// A picture as rows of ColorRefs, from which both the program's Picture and the in-memory
// PixelGrid are made, so that both builders see the same pixels.
struct BenchPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<ColorRef> pixels;

  std::int64_t pixelCount() const { return std::int64_t{width} * height; }
  Picture toPicture() const;
  PixelGrid toGrid() const;
};

// The light string's colour key, white.
ColorRef benchColorKey();

// The colour key as a picture's RGB32 image holds it.
QRgb benchKeyPixel();

// The unlit light string, 850 x 36, as the strip window shows it at start-up.
BenchPicture unlitBenchPicture();

// The unlit picture repeated across and down, cut at the right and bottom edges: mostly key, with
// the runs of a real outline.
BenchPicture tiledUnlit(std::int32_t width, std::int32_t height);

// Every pixel the key or navy with even odds, from a fixed seed: half key, runs of every length.
BenchPicture randomHalfKey(std::int32_t width, std::int32_t height);

// Single pixels alternating key and navy in both directions: one key run for every two pixels.
BenchPicture checkerboard(std::int32_t width, std::int32_t height);

// The picture's non-key pixels as a bitmap's color1 pixels, what QRegion(QBitmap) makes a region
// of. Needs a QGuiApplication.
QBitmap nonKeyMask(const Picture& picture, ColorRef key);

}  // namespace lightstring
