// The X atoms that the X11 edge speaks: the client state that tells a manager's frame, and the
// window type and property that keep compositors from shadowing the strip.
#pragma once

#include <xcb/xcb.h>

namespace lightstring::x11 {

struct Atoms {
  xcb_atom_t wmState;
  xcb_atom_t netWmWindowType;
  xcb_atom_t netWmWindowTypeDnd;
  xcb_atom_t comptonShadow;
};

// The atoms on connection c, interned together in one round trip.
Atoms internAtoms(xcb_connection_t* c);

}  // namespace lightstring::x11
