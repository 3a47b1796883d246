// What the public headers leave opaque, as the Qt implementation defines it.
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

#include "shape/Region.h"

namespace lightstring {

class ServerPixmap;

// A picture's pixels: RGB32, shared by every Picture that holds them and never changed. Its size
// and rows are kept beside it, so that reading a colour calls nothing.
struct PictureImage {
  QImage image;
  int width = 0;
  int height = 0;
  const uchar* bits = nullptr;
  qsizetype stride = 0;
  // The same pixels on the X server, made the first time a window copies the picture onto
  // itself (PictureCopy), and freed with the picture or with that window.
  mutable std::shared_ptr<ServerPixmap> serverPixmap;
};

// A picture needs no drawing surface to be read pixel by pixel: a surface is only the sign that
// there is a picture to read.
struct ScratchSurface {};

// A window region: its rectangles in memory, which the window's mask is made of.
struct NativeRegion {
  Region region;
};

// The widget that holds a form's or a picture box's child controls.
struct NativeContainer {
  QWidget* widget = nullptr;
};

}  // namespace lightstring
