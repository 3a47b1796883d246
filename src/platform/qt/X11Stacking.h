// Keeping a window at the top of the stacking on X11, from what the stacking itself tells.
#pragma once

class QWidget;

namespace lightstring::X11Stacking {

// Keeps the window at the top of the stacking, under any override-redirect window (a screen
// locker, another program's menu): raised whenever something else comes above it, and asked for
// nothing while the stacking stays as it is. From the first call on the stacking is watched, and
// a change that puts a window above this one restacks it at once; each call raises it if the
// stacking last seen has something above it that no raise has answered yet. Under a window
// manager the stacking is the manager's list of its windows (the root's
// _NET_CLIENT_LIST_STACKING) and the raise a restack request to it; without one, the root's
// children and their stacking events, and a restack just above the highest managed-looking
// window. Does nothing on another platform.
void keepOnTop(QWidget& window);

}  // namespace lightstring::X11Stacking
