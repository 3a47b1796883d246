// What another client may do to someone else's window: move it, raise it, ask it to close,
// make it repaint, have the window manager activate it or keep it above.
#include "WindowActions.h"

#include <X11/Xutil.h>

#include "XConnection.h"
#include "XErrorTrap.h"

namespace lightstring::e2e {

namespace {

// EWMH source indication: 2 is a pager or other direct user action.
constexpr long kSourcePager = 2;
// Action codes for the first data word of a _NET_WM_STATE message.
constexpr long kNetWmStateRemove = 0;
constexpr long kNetWmStateAdd = 1;
// _NET_MOVERESIZE_WINDOW flags: x, y, width and height present (bits 8 to 11), source bits 12-13.
constexpr long kMoveResizeAllFields = 0xF << 8;
constexpr int kMoveResizeSourceShift = 12;

}  // namespace

WindowActions::WindowActions(XConnection& x) : x_(x) {}

// The event names `client` as its subject but is delivered to the root. The two substructure masks
// bring it to the window manager, which selects for them there. The meaning of l0 to l4 depends on
// the message type.
void WindowActions::sendToRoot(Window client, const char* messageType, long l0, long l1, long l2,
                               long l3, long l4) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = client;
  event.xclient.message_type = x_.atom(messageType);
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XErrorTrap trap(x_.display());
  XSendEvent(x_.display(), x_.root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
}

// The direct request reaches an override-redirect window without the manager stepping in. The
// message form depends on a manager that handles it.
void WindowActions::moveResize(Window client, const Rect& geometry, MoveMethod method) {
  XErrorTrap trap(x_.display());
  if (method == MoveMethod::XMoveResize) {
    XMoveResizeWindow(x_.display(), client, geometry.left, geometry.top,
                      static_cast<unsigned>(geometry.width()),
                      static_cast<unsigned>(geometry.height()));
  } else {
    // The first word packs gravity, field flags and source: 1 | 0xF00 | 2 << 12 = 0x2F01. The
    // shift binds tighter than the |, so no parentheses are needed.
    sendToRoot(client, "_NET_MOVERESIZE_WINDOW",
               NorthWestGravity | kMoveResizeAllFields | kSourcePager << kMoveResizeSourceShift,
               geometry.left, geometry.top, geometry.width(), geometry.height());
  }
}

void WindowActions::raise(Window client) {
  XErrorTrap trap(x_.display());
  XRaiseWindow(x_.display(), client);
}

// With NoEventMask the server delivers the event to the client that created the window, whatever
// that client has selected.
void WindowActions::requestClose(Window client) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = client;
  event.xclient.message_type = x_.atom("WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(x_.atom("WM_DELETE_WINDOW"));
  event.xclient.data.l[1] = CurrentTime;
  XErrorTrap trap(x_.display());
  XSendEvent(x_.display(), client, False, NoEventMask, &event);
}

// The size is needed to cover the whole window, so a window that is already gone gets nothing. A
// count of 0 tells the client that no further Expose of this series follows.
void WindowActions::sendExpose(Window client) {
  XErrorTrap trap(x_.display());
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(x_.display(), client, &attributes)) return;
  XEvent event{};
  event.xexpose.type = Expose;
  event.xexpose.window = client;
  event.xexpose.width = attributes.width;
  event.xexpose.height = attributes.height;
  event.xexpose.count = 0;
  XSendEvent(x_.display(), client, False, ExposureMask, &event);
}

// Zero width and height mean up to the window's far edges, so the whole inside is cleared to its
// background. An unmapped window gets no Expose from this.
void WindowActions::exposeByClearing(Window client) {
  XErrorTrap trap(x_.display());
  XClearArea(x_.display(), client, 0, 0, 0, 0, True);
}

void WindowActions::activate(Window client) {
  // The words are source, timestamp and the requester's own active window, here None.
  sendToRoot(client, "_NET_ACTIVE_WINDOW", kSourcePager, CurrentTime, None, 0, 0);
}

void WindowActions::iconify(Window client) {
  sendToRoot(client, "WM_CHANGE_STATE", IconicState, 0, 0, 0, 0);
}

// The second property slot is 0 because only one state changes. The source goes in the fourth
// word, after both properties.
void WindowActions::setAbove(Window client, bool above) {
  sendToRoot(client, "_NET_WM_STATE", above ? kNetWmStateAdd : kNetWmStateRemove,
             static_cast<long>(x_.atom("_NET_WM_STATE_ABOVE")), 0, kSourcePager, 0);
}

}  // namespace lightstring::e2e
