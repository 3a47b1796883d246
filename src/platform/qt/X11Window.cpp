// Window-manager states and protocols of our windows, spoken to the X server through Qt's own
// connection.
#include "X11Window.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "X11Atoms.h"

namespace lightstring::X11Window {
namespace {

constexpr std::uint32_t kNetWmStateAdd = 1;

}  // namespace

xcb_connection_t* connection() {
  // qGuiApp is null while no application object exists, and nativeInterface gives null when Qt
  // runs on a platform other than xcb. Both end as a null connection, which the functions below
  // take as the sign to do nothing.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

bool isX11() { return connection() != nullptr; }

void askForStates(QWidget& window, States states) {
  xcb_connection_t* c = connection();
  if (!c) return;
  const X11Atoms::Atoms& atoms = X11Atoms::on(c);
  std::vector<xcb_atom_t> asked;
  if (states.skipTaskbarAndPager) asked.insert(asked.end(), {atoms.skipTaskbar, atoms.skipPager});
  if (states.above) asked.push_back(atoms.above);
  // Returning here also leaves winId() uncalled, which would otherwise create the native window if
  // there is none yet.
  if (asked.empty()) return;
  // Qt merges its own states into this property when it maps the window.
  xcb_change_property(c, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window.winId()),
                      atoms.netWmState, XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(asked.size()),
                      asked.data());
  // xcb only queues requests; without a flush this one could wait until something else sends the
  // queue.
  xcb_flush(c);
}

// Once a window is mapped its _NET_WM_STATE belongs to the manager, so the change goes as a client
// message to the root instead of a write to the property.
void requestStaysOnTop(QWidget& window) {
  xcb_connection_t* c = connection();
  if (!c) return;
  const X11Atoms::Atoms& atoms = X11Atoms::on(c);
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window.winId());
  event.type = atoms.netWmState;
  event.data.data32[0] = kNetWmStateAdd;
  event.data.data32[1] = atoms.above;
  // The message has room for two states; 0 says that only the first one changes.
  event.data.data32[2] = 0;
  event.data.data32[3] = 1;  // a normal application
  xcb_send_event(c, 0, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

void followNoInputModel(QWidget& window) {
  xcb_connection_t* c = connection();
  if (!c) return;
  const X11Atoms::Atoms& atoms = X11Atoms::on(c);
  const auto id = static_cast<xcb_window_t>(window.winId());
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, id, atoms.wmProtocols, XCB_ATOM_ATOM, 0, 64), nullptr);
  if (!reply) return;
  std::vector<xcb_atom_t> protocols;
  // A window without the property gives format 0, so the list stays empty and nothing is written.
  // The length is in bytes: 8 bytes are two atoms.
  if (reply->format == 32) {
    const auto* words = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    protocols.assign(words, words + xcb_get_property_value_length(reply) / 4);
  }
  // words points into the reply, so the atoms are copied out before it is freed.
  free(reply);
  const auto takeFocus = std::find(protocols.begin(), protocols.end(), atoms.wmTakeFocus);
  // A repeated call ends here, as the atom is already gone.
  if (takeFocus == protocols.end()) return;
  protocols.erase(takeFocus);
  // The shortened list replaces the old one, so the window's other protocols stay, in their order.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atoms.wmProtocols, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(protocols.size()), protocols.data());
  xcb_flush(c);
}

void drawsNoFrame(QWidget& window) {
  xcb_connection_t* c = connection();
  if (!c) return;
  const std::array<std::uint32_t, 4> noExtents{0, 0, 0, 0};  // left, right, top, bottom
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                      X11Atoms::on(c).gtkFrameExtents, XCB_ATOM_CARDINAL, 32,
                      static_cast<std::uint32_t>(noExtents.size()), noExtents.data());
  xcb_flush(c);
}

}  // namespace lightstring::X11Window
