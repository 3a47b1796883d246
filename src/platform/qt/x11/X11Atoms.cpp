// The X atoms of the X11 edge, interned in one round trip.
#include "X11Atoms.h"

#include <array>
#include <cstring>

#include "XcbReply.h"

namespace lightstring::x11 {

// Sends every request before waiting for the first reply, so the wait is one round trip however
// many names there are; internAtoms() then spreads the result over the fields of Atoms by
// position.
std::vector<xcb_atom_t> internNames(xcb_connection_t* c, std::span<const char* const> names) {
  std::vector<xcb_intern_atom_cookie_t> cookies;
  cookies.reserve(names.size());
  for (const char* name : names) {
    // The 0 lets the server create an atom that doesn't exist yet; the name goes with its length,
    // not its terminator.
    cookies.push_back(xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name));
  }
  std::vector<xcb_atom_t> atoms;
  atoms.reserve(names.size());
  for (const xcb_intern_atom_cookie_t cookie : cookies) {
    const auto answer = reply(c, cookie, &xcb_intern_atom_reply);
    // A failed reply still takes its slot, so atoms[i] always answers names[i].
    atoms.push_back(answer ? answer->atom : xcb_atom_t{XCB_ATOM_NONE});
  }
  return atoms;
}

Atoms internAtoms(xcb_connection_t* c) {
  // The order is tied to the indexes below: 0 to 6 fill the single fields in their declared order,
  // 7 to 15 the nine of qtClientMessages. A name put in between shifts all that follow.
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
  const std::vector<xcb_atom_t> found = internNames(c, names);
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
