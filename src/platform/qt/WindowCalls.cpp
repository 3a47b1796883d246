// Placement and shape of a form's window on Qt; on X11 the edge places and stacks it.
#include "platform/WindowCalls.h"

#include <QRegion>
#include <QVector>
#include <QWindow>

#include "FormWindow.h"
#include "wayland/LayerSurface.h"
#include "x11/InputShape.h"
#include "x11/X11Edge.h"

namespace lightstring {

void setWindowPos(WindowHandle handle, int x, int y, int cx, int cy, WindowPosFlags flags) {
  FormWindow* window = handle.window;
  if (!window) return;
  if (flags.showWindow && window->isHidden()) window->show();
  // A layer surface is over every window by its layer, and placed from the output's corner.
  if (window->layerSurface()) {
    window->keepAt(QRect(x, y, cx, cy));
    return;
  }
  if (window->windowState() != Qt::WindowNoState) window->setWindowState(Qt::WindowNoState);
  // Raising never activates: it only restacks. On X11 the edge restacks only when the stacking
  // has a managed window above this one, and (x, y) is relative to the primary monitor's corner.
  if (x11::X11Edge* edge = x11::X11Edge::ofApplication()) {
    edge->keep(*window, QRect(x, y, cx, cy));
  } else {
    window->keepAt(QRect(x, y, cx, cy));
    window->raise();
  }
}

void setWindowRgn(WindowHandle handle, const std::optional<WindowRegion>& region, bool redraw) {
  FormWindow* window = handle.window;
  if (!window) return;
  QRegion mask;
  if (region) {
    const std::vector<Rect> rects = region->rectangles();
    QVector<QRect> qrects;
    qrects.reserve(static_cast<qsizetype>(rects.size()));
    for (const Rect& r : rects)
      qrects.append(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    mask.setRects(qrects.constData(), static_cast<int>(qrects.size()));
    // An empty QRegion means "no shape" to Qt; a region with no pixels must hide the whole window,
    // so it becomes a pixel outside it.
    if (mask.isEmpty()) mask = QRegion(-1, -1, 1, 1);
  }
  // The window's own mask, not the widget's: the X shape is the same, and painting is not clipped
  // to hundreds of rectangles on every repaint.
  window->windowHandle()->setMask(mask);
  if (wayland::LayerSurface* layer = window->layerSurface()) {
    layer->setShape(region
                        ? region->rectangles()
                        : std::vector<Rect>{Rect::ofSize(0, 0, window->width(), window->height())});
  } else {
    // Qt sets the bounding shape only; an XWayland may hand the input shape to the compositor.
    x11::setInputShape(*window, mask);
  }
  if (redraw) window->update();
}

}  // namespace lightstring
