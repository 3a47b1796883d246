// A layer surface's frame: the picture inside the shape, opaque; nothing anywhere else; each
// picture pixel a block of scale x scale.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <vector>

#include "ShmBuffer.h"

namespace lightstring::wayland {
namespace {

constexpr std::uint32_t kNone = 0;  // transparent, premultiplied
constexpr std::uint32_t kA = 0xFF102030;
constexpr std::uint32_t kB = 0xFF405060;
constexpr std::uint32_t kC = 0xFF708090;

// Two rows: A B C, then C B A.
QImage picture() {
  QImage image(3, 2, QImage::Format_RGB32);
  const std::uint32_t rows[2][3] = {{kA, kB, kC}, {kC, kB, kA}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) image.setPixel(x, y, rows[y][x]);
  }
  return image;
}

TEST(ShmFrameTest, ThePictureInsideTheShapeAndNothingElse) {
  const struct {
    const char* what;
    QSize size;  // buffer pixels
    int scale;
    std::vector<Rect> shape;
    std::vector<std::uint32_t> expected;  // row by row
  } cases[] = {
      {"the whole picture, the surface wider and taller than it",
       {4, 3},
       1,
       {Rect::ofSize(0, 0, 3, 2)},
       {kA, kB, kC, kNone,  //
        kC, kB, kA, kNone,  //
        kNone, kNone, kNone, kNone}},
      {"a cut-out in the middle column",
       {3, 2},
       1,
       {Rect::ofSize(0, 0, 1, 2), Rect::ofSize(2, 0, 1, 2)},
       {kA, kNone, kC,  //
        kC, kNone, kA}},
      {"a shape beyond the picture is cut to it",
       {4, 2},
       1,
       {Rect::ofSize(1, 1, 10, 10)},
       {kNone, kNone, kNone, kNone,  //
        kNone, kB, kA, kNone}},
      {"at scale 2 each pixel a 2 x 2 block",
       {4, 4},
       2,
       {Rect::ofSize(0, 0, 1, 2), Rect::ofSize(1, 1, 1, 1)},
       {kA, kA, kNone, kNone,  //
        kA, kA, kNone, kNone,  //
        kC, kC, kB, kB,        //
        kC, kC, kB, kB}},
      {"no shape: nothing drawn", {2, 1}, 1, {}, {kNone, kNone}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Filled with a colour first: every pixel is written, the transparent ones too.
    std::vector<std::uint32_t> pixels(c.expected.size(), 0xDEADBEEF);
    drawFrame(pixels, c.size, c.scale, picture(), c.shape);
    EXPECT_EQ(pixels, c.expected);
  }
}

}  // namespace
}  // namespace lightstring::wayland
