// The X atoms of the X11 edge, interned once per connection.
#include "X11Atoms.h"

#include <QCoreApplication>
#include <array>
#include <cstdlib>
#include <cstring>

namespace lightstring::X11Atoms {

// They are interned the first time a window asks, before the strip is first shown, so that its
// first placement waits for no reply while the window manager keeps the server busy with the new
// window.
const Atoms& on(xcb_connection_t* c) {
  static xcb_connection_t* internedFor = nullptr;
  static Atoms interned{};
  if (internedFor == c) return interned;
  constexpr std::array names{"_NET_WM_STATE",
                             "_NET_WM_STATE_SKIP_TASKBAR",
                             "_NET_WM_STATE_SKIP_PAGER",
                             "_NET_WM_STATE_ABOVE",
                             "_NET_SUPPORTED",
                             "_NET_SUPPORTING_WM_CHECK",
                             "_NET_CLIENT_LIST_STACKING",
                             "_NET_RESTACK_WINDOW",
                             "WM_PROTOCOLS",
                             "WM_TAKE_FOCUS",
                             "_GTK_FRAME_EXTENTS"};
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
  interned = {found[0], found[1], found[2], found[3], found[4], found[5],
              found[6], found[7], found[8], found[9], found[10]};
  if (!internedFor) qAddPostRoutine([] { internedFor = nullptr; });  // the connection goes too
  internedFor = c;
  return interned;
}

}  // namespace lightstring::X11Atoms
