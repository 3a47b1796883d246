// Qt's X connection, and the properties that keep compositors from shadowing a window.
#include "X11Window.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <array>
#include <cstdlib>

#include "X11Atoms.h"

namespace lightstring::x11 {

xcb_connection_t* connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

bool isX11() { return connection() != nullptr; }

int screenNumberOfDisplay() {
  int number = 0;
  char* host = nullptr;
  int display = 0;
  // Qt opens the display that DISPLAY names, as this reads it.
  if (xcb_parse_display(nullptr, &host, &display, &number) != 0) {
    std::free(host);
  } else {
    number = 0;
  }
  return number;
}

const xcb_screen_t* screenNumbered(xcb_connection_t* c, int number) {
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < number && it.rem; ++i) xcb_screen_next(&it);
  return it.rem ? it.data : nullptr;
}

// Qt's connection was made to this screen, so the setup has it; the first stands in otherwise.
const xcb_screen_t& screenOfDisplay(xcb_connection_t* c) {
  if (const xcb_screen_t* screen = screenNumbered(c, screenNumberOfDisplay())) return *screen;
  return *xcb_setup_roots_iterator(xcb_get_setup(c)).data;
}

void keepUnshadowed(QWidget& window, const Atoms& atoms) {
  xcb_connection_t* c = connection();
  if (!c) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atoms.netWmWindowType, XCB_ATOM_ATOM, 32, 1,
                      &atoms.netWmWindowTypeDnd);
  const std::uint32_t noShadow = 0;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atoms.comptonShadow, XCB_ATOM_CARDINAL, 32, 1,
                      &noShadow);
  const std::array<std::uint32_t, 4> noExtents{0, 0, 0, 0};  // left, right, top, bottom
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atoms.gtkFrameExtents, XCB_ATOM_CARDINAL, 32,
                      static_cast<std::uint32_t>(noExtents.size()), noExtents.data());
  xcb_flush(c);
}

}  // namespace lightstring::x11
