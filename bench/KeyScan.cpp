// KeyScan: a plain read of every pixel. This file is compiled with -O3 (see CMakeLists.txt): at
// the dev build's -O2, GCC 12 leaves the loop scalar and the floor would sit twice as high as
// reading the memory costs.
#include "KeyScan.h"

namespace lightstring {

std::int64_t countKeyPixels(const QImage& image, QRgb key) {
  // RGB32 keeps 0xFF in the alpha byte, so a whole-word compare is a colour compare.
  const int width = image.width();
  std::int64_t count = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::uint32_t inRow = 0;
    for (int x = 0; x < width; ++x) inRow += row[x] == key;
    count += inRow;
  }
  return count;
}

}  // namespace lightstring
