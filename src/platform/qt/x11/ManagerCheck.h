// Which client is the window manager: the owner of the root's _NET_SUPPORTING_WM_CHECK window.
#pragma once

#include <xcb/xcb.h>

#include <optional>

namespace lightstring::x11 {

// The manager's check window, where the root names one and that window names itself back, as a
// running manager's does; none without a manager, or where one that went left the root's word
// behind.
std::optional<xcb_window_t> readManagerCheck(xcb_connection_t* c, xcb_window_t root,
                                             xcb_atom_t supportingWmCheck);

}  // namespace lightstring::x11
