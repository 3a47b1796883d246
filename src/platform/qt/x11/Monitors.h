// Reads the monitors from RandR.
#pragma once

#include <xcb/xcb.h>

#include <vector>

#include "MonitorChoice.h"

namespace lightstring::x11 {

// The active monitors of the root's screen (RandR 1.5), in RandR's order; empty where the server
// has no RandR or lists none.
std::vector<Monitor> readMonitors(xcb_connection_t* c, xcb_window_t root);

// The first event number of RandR on c, or -1 without RandR.
int randrFirstEvent(xcb_connection_t* c);

}  // namespace lightstring::x11
