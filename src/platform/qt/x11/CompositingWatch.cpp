// The compositing manager's selection, watched through XFixes.
#include "CompositingWatch.h"

#include <xcb/xfixes.h>

#include <QCoreApplication>
#include <string>

#include "XcbReply.h"

namespace lightstring::x11 {

// Sends the atom and version requests before waiting for either reply. For screen 0 the selection
// is _NET_WM_CM_S0. The state found here goes into running_ without a call to `changed`, which
// reports only later changes.
CompositingWatch::CompositingWatch(xcb_connection_t* c, xcb_window_t root, int screen,
                                   std::function<void(bool)> changed)
    : c_(c), changed_(std::move(changed)) {
  const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
  const auto atomCookie =
      xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data());
  // The extension data belongs to the connection and must not be freed.
  const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
  const bool hasXFixes = xfixes && xfixes->present;
  // Every client says which version it speaks before its first XFixes request.
  const auto versionCookie =
      hasXFixes ? xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION)
                : xcb_xfixes_query_version_cookie_t{};
  if (const auto atom = reply(c, atomCookie, &xcb_intern_atom_reply)) selection_ = atom->atom;
  if (hasXFixes && reply(c, versionCookie, &xcb_xfixes_query_version_reply) &&
      selection_ != XCB_NONE) {
    // The server assigns each extension its first event number, so the code to compare with is
    // known only at run time.
    selectionNotify_ = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    // Selected before the owner is read, so that no change falls between the two.
    xcb_xfixes_select_selection_input(c, root, selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
  }
  if (selection_ != XCB_NONE) {
    if (const auto owner =
            reply(c, xcb_get_selection_owner(c, selection_), &xcb_get_selection_owner_reply)) {
      running_ = owner->owner != XCB_NONE;
    }
  }
  // Without XFixes no events were selected, so no filter is needed and running_ keeps the value
  // read above.
  if (selectionNotify_ >= 0) QCoreApplication::instance()->installNativeEventFilter(this);
}

CompositingWatch::~CompositingWatch() {
  // The application object may already be gone. Qt ignores the removal of a filter that was not
  // installed.
  if (QCoreApplication* application = QCoreApplication::instance()) {
    application->removeNativeEventFilter(this);
  }
}

// Qt selects the same events for itself: each is left to Qt too.
bool CompositingWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks events sent by another client; masking it leaves the event's code.
  if ((event->response_type & 0x7F) != selectionNotify_) return false;
  const auto* notify = static_cast<const xcb_xfixes_selection_notify_event_t*>(message);
  if (notify->selection != selection_) return false;
  // The other two subtypes, owner window destroyed and owner client closed, both mean that the
  // manager is gone.
  const bool running = notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER &&
                       notify->owner != XCB_NONE;
  // When one manager takes over directly from another, running stays true and nothing is reported.
  if (running != running_) {
    running_ = running;
    changed_(running);
  }
  return false;
}

}  // namespace lightstring::x11
