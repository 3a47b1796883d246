// Window-manager states and visibility of our windows, spoken to the X server through Qt's own
// connection.
#include "X11Window.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <array>
#include <cstdlib>
#include <cstring>

#include "FormWindow.h"

namespace lightstring::X11Window {
namespace {

constexpr std::uint32_t kNetWmStateAdd = 1;

struct Atoms {
  xcb_atom_t netWmState;
  xcb_atom_t skipTaskbar;
  xcb_atom_t skipPager;
  xcb_atom_t above;
};

// The names are interned together, in one round trip, the first time a window asks: that is before
// the strip is first shown, so its first placement waits for no reply while the window manager
// keeps the server busy with the new window.
const Atoms& atoms(xcb_connection_t* c) {
  static xcb_connection_t* internedFor = nullptr;
  static Atoms interned{};
  if (internedFor == c) return interned;
  constexpr std::array names{"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR",
                             "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE"};
  std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
  for (std::size_t i = 0; i < names.size(); ++i) {
    cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(strlen(names[i])), names[i]);
  }
  std::array<xcb_atom_t, names.size()> found{};
  for (std::size_t i = 0; i < names.size(); ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookies[i], nullptr);
    found[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(reply);
  }
  interned = {found[0], found[1], found[2], found[3]};
  if (!internedFor) qAddPostRoutine([] { internedFor = nullptr; });  // the connection goes too
  internedFor = c;
  return interned;
}

xcb_window_t rootOf(xcb_connection_t* c) {
  return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Tells each watched window whether the X server last called it unobscured.
class VisibilityFilter : public QAbstractNativeEventFilter {
 public:
  void watch(xcb_window_t id, FormWindow* window) { windows_.insert(id, window); }
  void forget(xcb_window_t id) { windows_.remove(id); }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_VISIBILITY_NOTIFY) return false;
    const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
    if (FormWindow* window = windows_.value(visibility->window)) {
      window->setUnobscured(visibility->state == XCB_VISIBILITY_UNOBSCURED);
    }
    return false;
  }

 private:
  QHash<xcb_window_t, FormWindow*> windows_;
};

VisibilityFilter& visibilityFilter() {
  static VisibilityFilter* filter = [] {
    auto* created = new VisibilityFilter;  // lives as long as the application
    qGuiApp->installNativeEventFilter(created);
    return created;
  }();
  return *filter;
}

}  // namespace

xcb_connection_t* connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

bool isX11() { return connection() != nullptr; }

void skipTaskbarAndPager(QWidget& window) {
  xcb_connection_t* c = connection();
  if (!c) return;
  const std::array<xcb_atom_t, 2> states{atoms(c).skipTaskbar, atoms(c).skipPager};
  // Qt merges its own states into this property when it maps the window.
  xcb_change_property(c, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window.winId()),
                      atoms(c).netWmState, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(states.size()), states.data());
  xcb_flush(c);
}

void requestStaysOnTop(QWidget& window) {
  xcb_connection_t* c = connection();
  if (!c) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = id;
  event.type = atoms(c).netWmState;
  event.data.data32[0] = kNetWmStateAdd;
  event.data.data32[1] = atoms(c).above;
  event.data.data32[2] = 0;
  event.data.data32[3] = 1;  // a normal application
  xcb_send_event(c, 0, rootOf(c),
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

void watchVisibility(FormWindow& window) {
  xcb_connection_t* c = connection();
  if (!c) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const auto cookie = xcb_get_window_attributes(c, id);
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, cookie, nullptr);
  if (!attributes) return;
  const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
  free(attributes);
  xcb_change_window_attributes(c, id, XCB_CW_EVENT_MASK, &mask);
  visibilityFilter().watch(id, &window);
  QObject::connect(&window, &QObject::destroyed, [id] { visibilityFilter().forget(id); });
}

}  // namespace lightstring::X11Window
