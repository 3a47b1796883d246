// The input shape, sent through Qt's own connection with the SHAPE extension.
#include "InputShape.h"

#include <xcb/shape.h>

#include <QRegion>
#include <QWidget>
#include <vector>

#include "X11Window.h"

namespace lightstring::x11 {

// QRegion keeps its rectangles sorted by y and then x in non-overlapping bands, which is the
// YX-banded order declared to the server, so they can go out just as the region yields them.
void setInputShape(const QWidget& window, const QRegion& mask) {
  xcb_connection_t* c = connection();
  if (!c) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  // An empty region must not reach the rectangle list: zero rectangles would make a shape that
  // takes no input at all, whereas a mask of None removes the input shape.
  if (mask.isEmpty()) {
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, id, 0, 0, XCB_NONE);
  } else {
    std::vector<xcb_rectangle_t> rectangles;
    rectangles.reserve(static_cast<std::size_t>(mask.rectCount()));
    for (const QRect& r : mask) {
      rectangles.push_back({static_cast<std::int16_t>(r.x()), static_cast<std::int16_t>(r.y()),
                            static_cast<std::uint16_t>(r.width()),
                            static_cast<std::uint16_t>(r.height())});
    }
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_YX_BANDED, id,
                         0, 0, static_cast<std::uint32_t>(rectangles.size()), rectangles.data());
  }
  // xcb only queues requests, so without the flush the new shape could wait in the buffer.
  xcb_flush(c);
}

}  // namespace lightstring::x11
