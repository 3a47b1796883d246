// Looks at windows from outside, as another client of the X server: which windows there are,
// where, of what shape, how stacked, and who has the focus.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "PixelMask.h"
#include "shape/Rect.h"

namespace lightstring::e2e {

class XConnection;

enum class ShapeKind { Bounding, Input };

// What a client window must have to match; every field given must hold.
struct WindowQuery {
  std::optional<pid_t> pid = {};            // _NET_WM_PID
  std::optional<std::string> title = {};    // _NET_WM_NAME, or WM_NAME when that is missing; exact
  std::optional<std::string> wmClass = {};  // either part of WM_CLASS (instance or class)
  bool viewableOnly = true;                 // mapped, and so are its ancestors
  std::function<bool(Window)> accept = {};  // any further test
};

// The extents of a window's shapes, relative to the window's origin.
struct ShapeExtents {
  bool boundingShaped = false;
  Rect bounding;
  bool clipShaped = false;
  Rect clip;
};

class WindowObserver {
 public:
  // Uses `x` for every request; `x` must outlive the observer. Throws std::runtime_error when
  // the server lacks the SHAPE extension.
  explicit WindowObserver(XConnection& x);

  // Every window in the tree matching `query`, in tree order (a window manager's frames are
  // searched too, so a reparented client is found: the client window itself is returned).
  std::vector<Window> findClients(const WindowQuery& query) const;
  // The first match once there is one, polling until `timeout`; nullopt when none appeared.
  std::optional<Window> waitForClient(const WindowQuery& query,
                                      std::chrono::milliseconds timeout) const;
  bool exists(Window window) const;
  bool isViewable(Window window) const;
  // Whether the window is override-redirect: no window manager takes it over.
  bool isOverrideRedirect(Window window) const;
  // True once `window` is destroyed or no longer viewable, false if it still is at `timeout`.
  bool waitUntilGone(Window window, std::chrono::milliseconds timeout) const;

  std::optional<pid_t> pidOf(Window window) const;
  std::optional<std::string> title(Window window) const;
  // WM_CLASS as (instance, class).
  std::optional<std::pair<std::string, std::string>> wmClass(Window window) const;
  // ICCCM WM_STATE: NormalState, IconicState, WithdrawnState; nullopt when the window has none
  // (a window manager sets it on the clients it manages).
  std::optional<long> wmState(Window window) const;
  std::optional<XSizeHints> normalHints(Window window) const;
  // The names of the atoms in an ATOM-list property (_NET_WM_STATE, _NET_WM_WINDOW_TYPE,
  // _NET_WM_ALLOWED_ACTIONS...); empty when the property is missing.
  std::vector<std::string> atomNames(Window window, const std::string& property) const;
  // A CARDINAL or WINDOW list property (_NET_FRAME_EXTENTS, _NET_WM_DESKTOP...); empty when
  // missing.
  std::vector<unsigned long> cardinals(Window window, const std::string& property) const;
  std::vector<std::string> netWmState(Window window) const;
  bool hasNetWmState(Window window, const std::string& state) const;

  // The window's inside (border excluded) in root coordinates; nullopt once it is gone.
  std::optional<Rect> rootGeometry(Window window) const;
  // The ancestor of `window` that is a child of the root: the window manager's frame for a
  // managed client, the window itself for an unmanaged one. None once it is gone.
  Window topLevelOf(Window window) const;
  Window parentOf(Window window) const;
  // The window and its ancestors up to the root, by id, class and title, for a failure's message.
  std::string describe(Window window) const;

  // The root's children, bottom to top: the stacking order of frames and unmanaged windows.
  std::vector<Window> stackingOrder() const;
  // Whether a's top level is stacked above b's; false when either is gone or they share one.
  bool isAbove(Window a, Window b) const;
  // _NET_CLIENT_LIST, or _NET_CLIENT_LIST_STACKING (bottom to top) when `stacking`.
  std::vector<Window> clientList(bool stacking = false) const;

  // The shape of `kind` as the server reports it, in the window's coordinates: the rectangles
  // of XShapeGetRectangles. An unshaped window reports its whole rectangle (border included).
  std::vector<Rect> shapeRects(Window window, ShapeKind kind) const;
  // The same as pixels over the window's own width x height.
  PixelMask shapeMask(Window window, ShapeKind kind) const;
  std::optional<ShapeExtents> shapeExtents(Window window) const;
  // From now on, count the ShapeNotify events for `window`: one for every shape request made
  // on it by anyone.
  void watchShape(Window window);
  // ShapeNotify events seen for `window` since watchShape, reading what has arrived.
  int shapeNotifications(Window window);

  // XGetInputFocus: a window, None or PointerRoot.
  Window inputFocus() const;
  // Whether the input focus is `window` or a window inside it.
  bool focusIsWithin(Window window) const;
  // The root's _NET_ACTIVE_WINDOW; nullopt when the property is missing, None when no window.
  std::optional<Window> activeWindow() const;

  // The window named by the root's _NET_SUPPORTING_WM_CHECK if that window is alive and points
  // to itself, as EWMH asks; nullopt when no EWMH window manager runs.
  std::optional<Window> windowManagerCheck() const;
  // _NET_WM_NAME of the window manager's check window ("Openbox").
  std::optional<std::string> windowManagerName() const;

 private:
  struct Property {
    Atom type = None;
    int format = 0;
    std::vector<unsigned long> words;  // format 32 (Xlib hands those over as longs)
    std::string bytes;                 // format 8
  };
  std::optional<Property> readProperty(Window window, const std::string& name) const;
  struct TreeNode {
    Window parent = None;
    std::vector<Window> children;  // bottom to top
  };
  // XQueryTree of the window; nullopt once it is gone.
  std::optional<TreeNode> treeNodeOf(Window window) const;
  bool matches(Window window, const WindowQuery& query) const;
  void collect(Window window, const WindowQuery& query, std::vector<Window>& found) const;

  XConnection& x_;
  int shapeEventBase_ = 0;
  std::map<Window, int> shapeNotifyCounts_;
};

}  // namespace lightstring::e2e
