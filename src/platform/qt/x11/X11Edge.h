// The X11 edge of the forms runtime: places the strip's kind of window at the primary monitor's
// corner and keeps it above every managed window, from what the X server itself reports.
#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QTimer>

#include "X11Atoms.h"

namespace lightstring {
class FormWindow;
}

namespace lightstring::x11 {

// A window that no manager manages (override-redirect) is placed and stacked by the X server
// alone, the only way to hold a place and the top under every manager: a managed window can only
// ask, and top panels push it down, stacking lists go stale, frames and shadows are drawn, and
// workspaces unmap it. So the edge does the placing and the stacking itself:
// - its place is relative to the primary monitor's top-left (RandR), and follows a change of
//   monitors (the server reports a virtual monitor set with RandR 1.5 only as a ConfigureNotify
//   of the root);
// - it watches the root's children through their structure events, not a manager's
//   _NET_CLIENT_LIST_STACKING (jwm's lists a covered window on top) nor visibility events, and
//   restacks a kept window just above the highest managed window with a plain ConfigureWindow,
//   which the server carries out at once for an override-redirect window;
// - while the stacking does not change it sends nothing, so a blink costs no request of its own.
// Made on first use as a child of the application object, and gone with it.
class X11Edge : public QObject, public QAbstractNativeEventFilter {
 public:
  // The application's edge, made on first use; null on another platform than X11.
  static X11Edge* ofApplication();
  ~X11Edge() override;

  const Atoms& atoms() const { return atoms_; }
  // The primary monitor's top-left in root coordinates: screen (0, 0) for the forms.
  QPoint origin() const { return origin_; }

  // Keeps `window` at `place` (relative to origin(), which it follows) and above every managed
  // window. Sends a request only where the window is elsewhere or the stacking last seen has a
  // managed window over it.
  void keep(FormWindow& window, const QRect& place);

  // Puts a window that is about to be first mapped where keep() would put it, so that it is never
  // shown over a screen locker or a menu, not even for a moment.
  void placeBeforeMap(FormWindow& window);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override;

 private:
  X11Edge(QObject& application, xcb_connection_t* c);
  void lookAtStacking();
  void restack(xcb_window_t kept, bool beforeMap);
  void lookAtMonitors();
  void selectRootEvents();

  struct Kept {
    QPointer<FormWindow> window;
    QRect place;  // relative to the origin
  };

  xcb_connection_t* c_;
  xcb_window_t root_;
  Atoms atoms_;
  int randrFirstEvent_;
  QPoint origin_;
  QHash<xcb_window_t, Kept> kept_;
  // Other programs' override-redirect windows seen above every managed window, while mapped.
  QSet<xcb_window_t> seenOnTop_;
  // Each coalesces the events of one change into one look.
  QTimer stackingSoon_;
  QTimer monitorsSoon_;
};

}  // namespace lightstring::x11
