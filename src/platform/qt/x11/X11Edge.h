// The X11 edge of the forms runtime: hands the strip's kind of window its place at the primary
// monitor's corner and keeps it above every managed window, from what the X server itself reports.
#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <optional>
#include <vector>

#include "KeptWindow.h"
#include "StackingMirror.h"
#include "X11Atoms.h"

namespace lightstring::x11 {

// A window that no manager manages (override-redirect) is placed and stacked by the X server
// alone, the only way to hold a place and the top under every manager: a managed window can only
// ask, and top panels push it down, stacking lists go stale, frames and shadows are drawn, and
// workspaces unmap it. So the edge does the placing and the stacking itself, on the screen that
// the display names (":0.1" is screen 1):
// - a kept window's place is relative to the primary monitor's top-left (RandR), and follows a
//   change of monitors (the server reports a virtual monitor set with RandR 1.5 only as a
//   ConfigureNotify of the root);
// - the edge mirrors the stacking of the root's children as a compositing manager does: the tree
//   is read once (again after a change of the screen), then every structure event the root
//   reports keeps the mirror, and what the decision needs of a child beyond its events is read
//   once, while it is mapped. Those events are the edge's own: Qt never sees them, and so sends
//   nothing for them;
// - it restacks a kept window with a plain ConfigureWindow, which the server carries out at once
//   for an override-redirect window, only where the decision (StackingDecision.h) says so: while
//   windows are moved, resized or blink, it sends nothing.
// Made on first use as a child of the application object, and gone with it.
class X11Edge : public QObject, public QAbstractNativeEventFilter {
 public:
  // The application's edge, made on first use; null on another platform than X11.
  static X11Edge* ofApplication();
  // The application's edge where one was made, else null.
  static X11Edge* existing();
  ~X11Edge() override;

  const Atoms& atoms() const { return atoms_; }
  // The primary monitor's top-left in root coordinates: screen (0, 0) for the forms.
  QPoint origin() const { return origin_; }

  // Keeps `window` at `place` (relative to origin(), which it follows: the window is told where
  // it belongs on the root) and above every managed window.
  void keep(KeptWindow& window, const QRect& place);

  // Puts a window whose native window was just made, and is about to be mapped, where it belongs
  // in the stacking, so that it is never shown over a screen locker or a menu, not even for a
  // moment; from then on it is kept there. Called again whenever its native window is made anew.
  void placeBeforeMap(KeptWindow& window);

  // The window goes: the edge keeps it no more.
  void forget(KeptWindow& window);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override;

 private:
  X11Edge(QObject& application, xcb_connection_t* c);
  void lookAtStacking();
  void restack(KeptWindow& window, bool placing);
  void bringMirrorUpToDate();
  void lookAtMonitors();
  void readMonitors();
  void selectRootEvents();

  struct Kept {
    KeptWindow* window;
    std::optional<QRect> place;  // relative to the origin; none until keep()
  };
  Kept* find(const KeptWindow& window);

  xcb_connection_t* c_;
  xcb_window_t root_;
  Rect screen_;
  Atoms atoms_;
  int randrFirstEvent_;
  std::uint32_t resourceIdMask_;
  QPoint origin_;
  Rect monitor_;  // the monitor whose corner is the origin
  std::optional<std::uint32_t> managerBase_;
  bool managerUnknown_ = true;
  StackingMirror mirror_;
  std::vector<Kept> kept_;
  // Each coalesces the events of one change into one look.
  QTimer stackingSoon_;
  QTimer monitorsSoon_;
};

}  // namespace lightstring::x11
