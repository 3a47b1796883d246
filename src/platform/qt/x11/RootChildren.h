// Reads the root's children, bottom to top, as the stacking decision needs them.
#pragma once

#include <xcb/xcb.h>

#include <vector>

#include "StackingDecision.h"

namespace lightstring::x11 {

struct Atoms;

// The root's children with their flags, in a few pipelined round trips. Only the viewable
// override-redirect windows other than `kept` are searched for a client with WM_STATE: a manager's
// frame holds its client a level or two down. Empty when the tree cannot be read.
std::vector<StackedWindow> readRootChildren(xcb_connection_t* c, xcb_window_t root,
                                            xcb_window_t kept, const Atoms& atoms);

}  // namespace lightstring::x11
