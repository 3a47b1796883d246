// What another client may do to someone else's window: move it, raise it, ask it to close,
// make it repaint, have the window manager activate it or keep it above.
#pragma once

#include <X11/Xlib.h>

#include "shape/Rect.h"

namespace lightstring::e2e {

class XConnection;

enum class MoveMethod {
  XMoveResize,    // XMoveResizeWindow on the client; a window manager gets it redirected
  NetMoveResize,  // _NET_MOVERESIZE_WINDOW to the window manager, as a pager does
};

class WindowActions {
 public:
  // Uses `x`, which must outlive this object. Every request has reached the server when a call
  // returns; the window manager and the client answer in their own time.
  explicit WindowActions(XConnection& x);

  // Asks for `client`'s inside to be at `geometry` (root coordinates).
  void moveResize(Window client, const Rect& geometry, MoveMethod method = MoveMethod::XMoveResize);
  // XRaiseWindow on the client, which a window manager turns into a restack.
  void raise(Window client);
  // WM_PROTOCOLS / WM_DELETE_WINDOW, the close request a window manager sends.
  void requestClose(Window client);
  // A synthetic Expose of the whole window (send_event set), as any client may send one.
  void sendExpose(Window client);
  // XClearArea with exposures: the server itself sends the window a real Expose.
  void exposeByClearing(Window client);
  // _NET_ACTIVE_WINDOW, with the source of a pager so the window manager obeys.
  void activate(Window client);
  // Adds or removes _NET_WM_STATE_ABOVE through the window manager.
  void setAbove(Window client, bool above);
  // WM_CHANGE_STATE to IconicState: asks the window manager to minimise the window.
  void iconify(Window client);

 private:
  void sendToRoot(Window client, const char* messageType, long l0, long l1, long l2, long l3,
                  long l4);

  XConnection& x_;
};

}  // namespace lightstring::e2e
