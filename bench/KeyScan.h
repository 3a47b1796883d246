// KeyScan: the floor the shape builder is measured against, a plain read of every pixel.
#pragma once

#include <QImage>
#include <cstdint>

namespace lightstring {

// The number of pixels of an RGB32 image equal to key, read in place row by row: the least any
// builder of the image's shape must do.
std::int64_t countKeyPixels(const QImage& image, QRgb key);

}  // namespace lightstring
