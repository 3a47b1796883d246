// Keeps a window at its own monitor's scale when it moves to a monitor of another scale.
#include "ScreenScale.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace lightstring::ScreenScale {
namespace {

// Qt places the window on the monitor that holds its centre. A window resized for that monitor's
// scale grows or shrinks from its top-left corner, and its centre moves: where the centre would
// then leave the monitor, resizing would hand the window to the other monitor and back, again
// and again, so the window is left at its size.
bool centreStaysOn(const QWindow& window, const QScreen& screen) {
  const QRect monitor = screen.geometry();
  const double scale = screen.devicePixelRatio();
  const QPoint origin = monitor.topLeft();
  // Device pixels, in which monitors of different scales lie side by side.
  const QPointF topLeft = QPointF(origin) + QPointF(window.position() - origin) * scale;
  const QPointF centre = topLeft + QPointF(window.width(), window.height()) * scale / 2;
  const QRectF devicePixels(QPointF(origin), QSizeF(monitor.size()) * scale);
  return devicePixels.contains(centre);
}

}  // namespace

void follow(QWidget& window) {
  QWindow* native = window.windowHandle();
  if (!native) return;
  QObject::connect(native, &QWindow::screenChanged, &window, [native](QScreen* screen) {
    if (!screen || !centreStaysOn(*native, *screen)) return;
    // Asking again for the same logical size sends the size hints and the size in the new
    // monitor's device pixels.
    native->resize(native->size());
  });
}

}  // namespace lightstring::ScreenScale
