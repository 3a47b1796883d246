// Keeps a window at its own monitor's scale when it moves to a monitor of another scale.
#include "ScreenScale.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace lightstring::ScreenScale {
namespace {

xcb_connection_t* x11Connection() {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// Where the window's top-left corner is on the X screen, in device pixels: Qt's logical position
// of a window that has just changed monitors may still be mapped at the other monitor's scale.
std::optional<QPoint> devicePosition(xcb_connection_t* connection, xcb_window_t window) {
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
  if (!geometry) return std::nullopt;
  const xcb_window_t root = geometry->root;
  std::free(geometry);
  xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
      connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
  if (!place) return std::nullopt;
  const QPoint position(place->dst_x, place->dst_y);
  std::free(place);
  return position;
}

// Qt hands a window to the monitor that holds its centre. Resized for that monitor's scale, a
// window grows or shrinks from its top-left corner and its centre moves: where the centre would
// leave the monitor, the other monitor would take the window, resize it and hand it back, without
// end. Such a window also moves onto the monitor it has come to, as far as its centre needs;
// nothing when it stays where it is.
std::optional<QPoint> placeToKeepTheCentreOn(const QScreen& screen, QPoint topLeft, QSize size) {
  const double scale = screen.devicePixelRatio();
  // Monitors lie side by side in device pixels; Qt gives each one's origin in device pixels and
  // its size in its own logical pixels.
  const QRect monitor(screen.geometry().topLeft(), screen.geometry().size() * scale);
  const QSize device(static_cast<int>(std::lround(size.width() * scale)),
                     static_cast<int>(std::lround(size.height() * scale)));
  if (monitor.contains(QRect(topLeft, device).center())) return std::nullopt;
  return QPoint(std::clamp(topLeft.x(), monitor.left(),
                           std::max(monitor.left(), monitor.right() + 1 - device.width())),
                std::clamp(topLeft.y(), monitor.top(),
                           std::max(monitor.top(), monitor.bottom() + 1 - device.height())));
}

// A point of the screen in device pixels as Qt names it in logical pixels on `screen`: from the
// monitor's origin, which stays in device pixels, at the monitor's scale.
QPoint logicalOn(const QScreen& screen, QPoint device) {
  const QPoint origin = screen.geometry().topLeft();
  const QPointF offset = QPointF(device - origin) / screen.devicePixelRatio();
  return origin + offset.toPoint();
}

}  // namespace

void follow(QWidget& window) {
  QWindow* native = window.windowHandle();
  if (!native) return;
  QObject::connect(native, &QWindow::screenChanged, &window, [native, &window](QScreen* screen) {
    if (!screen) return;
    // When the monitor changes, Qt 6.4 gives the window's size as its device pixels at the new
    // scale: the logical size is the fixed size the widget was given.
    const bool fixedSize = window.minimumSize() == window.maximumSize();
    const QSize size = fixedSize ? window.minimumSize() : native->size();
    // Asking for the logical size sends the size hints and the size in the new monitor's device
    // pixels. Where the window must move as well, its place is asked for with it, on this
    // monitor's terms: Qt 6.4 would ask again for the place it last knew, at the old monitor's
    // scale, which is on the other side of the border.
    std::optional<QPoint> place;
    if (xcb_connection_t* connection = x11Connection()) {
      if (const auto topLeft =
              devicePosition(connection, static_cast<xcb_window_t>(native->winId()))) {
        place = placeToKeepTheCentreOn(*screen, *topLeft, size);
      }
    }
    if (place) {
      native->setGeometry(QRect(logicalOn(*screen, *place), size));
    } else {
      native->resize(size);
    }
  });
}

}  // namespace lightstring::ScreenScale
