// The window-system calls of the light strip: placing a window and giving it a shape.
#pragma once

#include <optional>

#include "WindowHandle.h"
#include "WindowRegion.h"

namespace lightstring {

struct WindowPosFlags {
  bool showWindow = false;  // show the window if it is hidden
  bool noActivate = false;  // leave the active window as it is
};

// Puts the window at the top of the top-most band, at (x, y), cx x cy pixels. Only what differs is
// sent: a window already in place, on top and shown causes no request and so no repaint.
// The result is not reported; a placement that fails is tried again at the next call.
void setWindowPos(WindowHandle window, int x, int y, int cx, int cy, WindowPosFlags flags);

// Gives the window the shape of region, in its own pixel coordinates; outside it the window is
// neither drawn nor clickable. No region removes any shape. With redraw the window is repainted.
void setWindowRgn(WindowHandle window, const std::optional<WindowRegion>& region, bool redraw);

}  // namespace lightstring
