// The X atoms that the X11 edge speaks: the client state that tells a manager's frame, the window
// type and property that keep compositors from shadowing the strip, and the manager's requests.
#pragma once

#include <xcb/xcb.h>

#include <array>

namespace lightstring::x11 {

struct Atoms {
  xcb_atom_t wmState;
  xcb_atom_t netWmWindowType;
  xcb_atom_t netWmWindowTypeDnd;
  xcb_atom_t comptonShadow;
  xcb_atom_t gtkFrameExtents;
  // Requests to a window manager, sent to the root about a window: what the root's substructure
  // events bring to every client that listens there.
  std::array<xcb_atom_t, 10> managerRequests;
};

// The atoms on connection c, interned together in one round trip.
Atoms internAtoms(xcb_connection_t* c);

}  // namespace lightstring::x11
