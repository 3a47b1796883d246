// Whether a compositing manager runs on the display's screen, and when one starts or stops.
#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <functional>

namespace lightstring::x11 {

// A compositing manager owns the selection _NET_WM_CM_S<screen> while it runs. The watch reads
// its owner once, and from then on learns of every change from XFixes' selection events on Qt's
// own connection (a manager that ends, or is killed, loses the selection with its connection):
// no request per change.
class CompositingWatch : public QAbstractNativeEventFilter {
 public:
  // Watches the screen of `root` (number `screen`) on c, and calls `changed` with the new answer
  // whenever it changes. Without XFixes, running() stays what it was at the start.
  CompositingWatch(xcb_connection_t* c, xcb_window_t root, int screen,
                   std::function<void(bool running)> changed);
  ~CompositingWatch() override;
  CompositingWatch(const CompositingWatch&) = delete;
  CompositingWatch& operator=(const CompositingWatch&) = delete;

  bool running() const { return running_; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override;

 private:
  xcb_connection_t* c_;
  xcb_atom_t selection_ = XCB_NONE;
  int selectionNotify_ = -1;  // the XFixes event's response type, or -1 without XFixes
  bool running_ = false;
  std::function<void(bool)> changed_;
};

}  // namespace lightstring::x11
