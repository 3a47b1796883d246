// The X atoms that the X11 edge speaks: window-manager states, protocols and the stacking list.
#pragma once

#include <xcb/xcb.h>

namespace lightstring::X11Atoms {

struct Atoms {
  xcb_atom_t netWmState;
  xcb_atom_t skipTaskbar;
  xcb_atom_t skipPager;
  xcb_atom_t above;
  xcb_atom_t netSupported;
  xcb_atom_t netSupportingWmCheck;
  xcb_atom_t netClientListStacking;
  xcb_atom_t netRestackWindow;
  xcb_atom_t wmProtocols;
  xcb_atom_t wmTakeFocus;
  xcb_atom_t gtkFrameExtents;
};

// The atoms on connection c, interned together in one round trip the first time they are asked
// for, and again for a new connection.
const Atoms& on(xcb_connection_t* c);

}  // namespace lightstring::X11Atoms
