// The input shape of an X11 window: where it takes the pointer.
#pragma once

class QRegion;
class QWidget;

namespace lightstring::x11 {

// Makes the input shape of the window's native window `mask` (its bounding shape, as Qt sets it),
// or the whole window for an empty one. The X server cuts input to the bounding shape anyway;
// an XWayland may hand the input shape to the Wayland compositor. Nothing on another platform.
void setInputShape(const QWidget& window, const QRegion& mask);

}  // namespace lightstring::x11
