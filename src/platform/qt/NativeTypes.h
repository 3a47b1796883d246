// What the public headers leave opaque, as the Qt implementation defines it.
#pragma once

#include <QImage>
#include <QWidget>

namespace lightstring {

// A picture's pixels: RGB32, shared by every Picture that holds them.
struct PictureImage {
  QImage image;
};

// The widget that holds a form's or a picture box's child controls.
struct NativeContainer {
  QWidget* widget = nullptr;
};

}  // namespace lightstring
