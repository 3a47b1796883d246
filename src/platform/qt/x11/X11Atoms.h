// The X atoms that the X11 edge speaks: the client state that tells a manager's frame, the window
// types, the manager's check window, the properties that keep compositors from shadowing the
// strip, and the client messages that Qt's windows take.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <span>
#include <vector>

namespace lightstring::x11 {

struct Atoms {
  xcb_atom_t wmState;
  xcb_atom_t netWmWindowType;
  xcb_atom_t netWmWindowTypeDnd;
  xcb_atom_t netWmWindowTypeDock;
  xcb_atom_t netSupportingWmCheck;
  xcb_atom_t comptonShadow;
  xcb_atom_t gtkFrameExtents;
  // The client messages that Qt acts on for its windows: a manager's protocols, drag and drop,
  // embedding, a tray's announcement. Any other that reaches the program came through the root
  // (a request to the manager, seen by every client that listens there), and Qt would only
  // print it as unhandled, or take _NET_ACTIVE_WINDOW for a focus of its own.
  std::array<xcb_atom_t, 9> qtClientMessages;
};

// The atoms on connection c, interned together in one round trip.
Atoms internAtoms(xcb_connection_t* c);

// Interns `names` in one round trip, in their order: XCB_ATOM_NONE for any the server did not give.
std::vector<xcb_atom_t> internNames(xcb_connection_t* c, std::span<const char* const> names);

}  // namespace lightstring::x11
