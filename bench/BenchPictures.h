// BenchPictures: the pictures the benchmarks measure, from the light string's own to the worst
// case of the shape builder.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Picture.h"
#include "shape/ColorRef.h"

namespace lightstring {

// A picture as rows of ColorRefs, from which the program's Picture is made.
struct BenchPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<ColorRef> pixels;

  std::int64_t pixelCount() const { return std::int64_t{width} * height; }
  Picture toPicture() const;
};

// The light string's colour key, white.
ColorRef benchColorKey();

// The unlit light string, 850 x 36, as the strip window shows it at start-up.
BenchPicture unlitBenchPicture();

// The unlit picture repeated across and down, cut at the right and bottom edges: mostly key, with
// the runs of a real outline.
BenchPicture tiledUnlit(std::int32_t width, std::int32_t height);

// Every pixel the key or navy with even odds, from a fixed seed: half key, runs of every length.
BenchPicture randomHalfKey(std::int32_t width, std::int32_t height);

// Single pixels alternating key and navy in both directions: one key run for every two pixels.
BenchPicture checkerboard(std::int32_t width, std::int32_t height);

}  // namespace lightstring
