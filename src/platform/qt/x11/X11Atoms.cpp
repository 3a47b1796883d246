// The X atoms of the X11 edge, interned in one round trip.
#include "X11Atoms.h"

#include <array>
#include <cstring>

#include "XcbReply.h"

namespace lightstring::x11 {

Atoms internAtoms(xcb_connection_t* c) {
  constexpr std::array names{"WM_STATE",
                             "_NET_WM_WINDOW_TYPE",
                             "_NET_WM_WINDOW_TYPE_DND",
                             "_NET_WM_WINDOW_TYPE_DOCK",
                             "_NET_SUPPORTING_WM_CHECK",
                             "_COMPTON_SHADOW",
                             "_GTK_FRAME_EXTENTS",
                             "WM_PROTOCOLS",
                             "XdndEnter",
                             "XdndPosition",
                             "XdndStatus",
                             "XdndLeave",
                             "XdndDrop",
                             "XdndFinished",
                             "_XEMBED",
                             "MANAGER"};
  std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
  for (std::size_t i = 0; i < names.size(); ++i) {
    cookies[i] = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
  }
  std::array<xcb_atom_t, names.size()> found{};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto answer = reply(c, cookies[i], &xcb_intern_atom_reply);
    found[i] = answer ? answer->atom : xcb_atom_t{XCB_ATOM_NONE};
  }
  return {found[0],
          found[1],
          found[2],
          found[3],
          found[4],
          found[5],
          found[6],
          {found[7], found[8], found[9], found[10], found[11], found[12], found[13], found[14],
           found[15]}};
}

}  // namespace lightstring::x11
