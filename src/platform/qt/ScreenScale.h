// Keeps a window at its own monitor's scale when it moves to a monitor of another scale.
#pragma once

class QWidget;

namespace lightstring::ScreenScale {

// Qt 6.4 on X11 draws a window at the scale of the monitor it has moved to (QT_SCREEN_SCALE_FACTORS
// with two monitors of different factors) but leaves its size in device pixels, and the size
// hints of a fixed-size window, at the old monitor's scale: at twice the scale the options window
// shows only its top-left quarter, at half the scale a fourth of its window shows what lies below
// the client area. From this call on, `window`'s size and size hints follow the scale of the
// monitor it is on, and its logical size stays as designed; where that size would carry its
// centre over the border to the other monitor, it moves onto the one it came to, so that it
// settles at one size. Call once its native window exists.
void follow(QWidget& window);

}  // namespace lightstring::ScreenScale
