// Looks at windows from outside, as another client of the X server: which windows there are,
// where, of what shape, how stacked, and who has the focus.
#include "WindowObserver.h"

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "Wait.h"
#include "XConnection.h"
#include "XErrorTrap.h"

namespace lightstring::e2e {

namespace {

// Far more than any property read here holds, in 32-bit units.
constexpr long kPropertyReadLength = 1 << 20;

// Any kind other than Bounding is treated as the input shape.
int shapeKindCode(ShapeKind kind) {
  return kind == ShapeKind::Bounding ? ShapeBounding : ShapeInput;
}

}  // namespace

// Extension events are numbered from a base the server assigns at run time. It is kept because
// shapeNotifications() needs it to recognise ShapeNotify.
WindowObserver::WindowObserver(XConnection& x) : x_(x) {
  int errorBase = 0;
  if (!XShapeQueryExtension(x_.display(), &shapeEventBase_, &errorBase)) {
    throw std::runtime_error("the X server has no SHAPE extension");
  }
}

// The base of the property readers below. It gives nullopt when the window is gone or the property
// is absent, which shows as type None. Any type is accepted, so callers check type or format
// themselves. Format 32 fills `words`, format 8 fills `bytes`, and any other format leaves both
// empty.
std::optional<WindowObserver::Property> WindowObserver::readProperty(
    Window window, const std::string& name) const {
  XErrorTrap trap(x_.display());
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  const int status =
      XGetWindowProperty(x_.display(), window, x_.atom(name), 0, kPropertyReadLength, False,
                         AnyPropertyType, &type, &format, &count, &remaining, &data);
  if (status != Success || trap.caughtError() || type == None) {
    if (data != nullptr) XFree(data);
    return std::nullopt;
  }
  Property property{type, format, {}, {}};
  if (format == 32) {
    // Xlib hands out format 32 items as longs, whatever the width of long, so they must not be
    // read as 32-bit integers.
    const auto* words = reinterpret_cast<const unsigned long*>(data);
    property.words.assign(words, words + count);
  } else if (format == 8) {
    property.bytes.assign(reinterpret_cast<const char*>(data), count);
  }
  XFree(data);
  return property;
}

// The value is what the client wrote about itself. An empty property or one not of format 32
// counts as no pid.
std::optional<pid_t> WindowObserver::pidOf(Window window) const {
  const auto property = readProperty(window, "_NET_WM_PID");
  if (!property || property->words.empty()) return std::nullopt;
  return static_cast<pid_t>(property->words.front());
}

// The UTF-8 name wins over WM_NAME, even when it is empty. WM_NAME is asked only if the first is
// absent or not of format 8.
std::optional<std::string> WindowObserver::title(Window window) const {
  if (auto netName = readProperty(window, "_NET_WM_NAME"); netName && netName->format == 8) {
    return netName->bytes;
  }
  if (auto name = readProperty(window, "WM_NAME"); name && name->format == 8) return name->bytes;
  return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> WindowObserver::wmClass(Window window) const {
  const auto property = readProperty(window, "WM_CLASS");
  if (!property || property->format != 8) return std::nullopt;
  // Two NUL-terminated strings: instance, then class.
  const std::string& bytes = property->bytes;
  // For "xterm\0XTerm\0" the split is at 5, giving "xterm" and "XTerm" with the last NUL cut off.
  // Without any NUL the whole text is the instance and the class stays empty.
  const auto split = bytes.find('\0');
  std::string instance = bytes.substr(0, split);
  std::string className;
  if (split != std::string::npos) {
    className = bytes.substr(split + 1);
    className = className.substr(0, className.find('\0'));
  }
  return std::pair{instance, className};
}

// The first word is the state itself, for example IconicState after a window was minimised. A
// window without the property gives nullopt, which differs from WithdrawnState.
std::optional<long> WindowObserver::wmState(Window window) const {
  const auto property = readProperty(window, "WM_STATE");
  if (!property || property->words.empty()) return std::nullopt;
  return static_cast<long>(property->words.front());
}

// Only the fields named by the `flags` of the result are meaningful, so callers must check those
// first.
std::optional<XSizeHints> WindowObserver::normalHints(Window window) const {
  XErrorTrap trap(x_.display());
  XSizeHints hints{};
  long supplied = 0;
  if (!XGetWMNormalHints(x_.display(), window, &hints, &supplied) || trap.caughtError()) {
    return std::nullopt;
  }
  return hints;
}

// A missing property and one of another type both give an empty list, so callers can't tell them
// from a property with no atoms.
std::vector<std::string> WindowObserver::atomNames(Window window,
                                                   const std::string& property) const {
  std::vector<std::string> names;
  const auto value = readProperty(window, property);
  if (!value || value->type != XA_ATOM) return names;
  for (unsigned long atom : value->words) names.push_back(x_.atomName(atom));
  return names;
}

// Checks the format but not the type, so it also reads window lists and single window ids, as
// clientList() and activeWindow() need.
std::vector<unsigned long> WindowObserver::cardinals(Window window,
                                                     const std::string& property) const {
  const auto value = readProperty(window, property);
  if (!value || value->format != 32) return {};
  return value->words;
}

std::vector<std::string> WindowObserver::netWmState(Window window) const {
  return atomNames(window, "_NET_WM_STATE");
}

// `state` is the full atom name, such as "_NET_WM_STATE_ABOVE".
bool WindowObserver::hasNetWmState(Window window, const std::string& state) const {
  const auto states = netWmState(window);
  return std::find(states.begin(), states.end(), state) != states.end();
}

bool WindowObserver::exists(Window window) const {
  XErrorTrap trap(x_.display());
  XWindowAttributes attributes;
  return XGetWindowAttributes(x_.display(), window, &attributes) != 0 && !trap.caughtError();
}

// IsViewable requires every ancestor to be mapped too: a mapped client inside an unmapped frame
// gives false. A window that no longer exists also gives false.
bool WindowObserver::isViewable(Window window) const {
  XErrorTrap trap(x_.display());
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x_.display(), window, &attributes) == 0 || trap.caughtError()) {
    return false;
  }
  return attributes.map_state == IsViewable;
}

bool WindowObserver::isOverrideRedirect(Window window) const {
  XErrorTrap trap(x_.display());
  XWindowAttributes attributes;
  return XGetWindowAttributes(x_.display(), window, &attributes) != 0 && !trap.caughtError() &&
         attributes.override_redirect;
}

// An unmapped window counts as gone here, even if it still exists.
bool WindowObserver::waitUntilGone(Window window, std::chrono::milliseconds timeout) const {
  return waitUntil([&] { return !isViewable(window); }, timeout);
}

// Criteria that are not set are skipped, and all others must hold. A window without a pid or title
// fails a query for one, since an empty optional never equals a set one. The class may match
// either the instance or the class name. `accept` is called last, so it sees only windows that
// passed the rest.
bool WindowObserver::matches(Window window, const WindowQuery& query) const {
  if (query.viewableOnly && !isViewable(window)) return false;
  if (query.pid && pidOf(window) != query.pid) return false;
  if (query.title && title(window) != query.title) return false;
  if (query.wmClass) {
    const auto names = wmClass(window);
    if (!names || (names->first != *query.wmClass && names->second != *query.wmClass)) {
      return false;
    }
  }
  return !query.accept || query.accept(window);
}

// Walks the tree depth first, adding a parent before its children and siblings from bottom to top.
// It descends below matches and mismatches alike, which is how clients inside a window manager's
// frames are reached. The root itself is never reported.
void WindowObserver::collect(Window window, const WindowQuery& query,
                             std::vector<Window>& found) const {
  if (window != x_.root() && matches(window, query)) found.push_back(window);
  const std::optional<TreeNode> node = treeNodeOf(window);
  if (!node) return;  // gone while we looked
  for (Window child : node->children) collect(child, query, found);
}

std::vector<Window> WindowObserver::findClients(const WindowQuery& query) const {
  std::vector<Window> found;
  collect(x_.root(), query, found);
  return found;
}

// With several matches the first in tree order wins, which among siblings is the lowest in the
// stack. A query that must find one particular window has to be narrow enough.
std::optional<Window> WindowObserver::waitForClient(const WindowQuery& query,
                                                    std::chrono::milliseconds timeout) const {
  return waitFor<Window>(
      [&]() -> std::optional<Window> {
        const auto found = findClients(query);
        if (found.empty()) return std::nullopt;
        return found.front();
      },
      timeout);
}

// Combines the size from the attributes with the origin translated to the root, as the attributes'
// own position is relative to the parent. The window can vanish between the two requests, so the
// trap is checked after the second.
std::optional<Rect> WindowObserver::rootGeometry(Window window) const {
  XErrorTrap trap(x_.display());
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x_.display(), window, &attributes) == 0) return std::nullopt;
  int rootX = 0;
  int rootY = 0;
  Window child = None;
  XTranslateCoordinates(x_.display(), window, x_.root(), 0, 0, &rootX, &rootY, &child);
  if (trap.caughtError()) return std::nullopt;
  return Rect::ofSize(rootX, rootY, attributes.width, attributes.height);
}

// None stands both for a window that is gone and for the root, which has no parent. Loops that
// climb with this function end on either.
Window WindowObserver::parentOf(Window window) const {
  const std::optional<TreeNode> node = treeNodeOf(window);
  return node ? node->parent : None;
}

// The children come bottom to top, the order that stackingOrder() and isAbove() rely on. The list
// is copied and freed before the error check, so no path leaks it.
std::optional<WindowObserver::TreeNode> WindowObserver::treeNodeOf(Window window) const {
  XErrorTrap trap(x_.display());
  Window root = None;
  TreeNode node;
  Window* children = nullptr;
  unsigned count = 0;
  const bool answered = XQueryTree(x_.display(), window, &root, &node.parent, &children, &count);
  if (children != nullptr) {
    node.children.assign(children, children + count);
    XFree(children);
  }
  if (!answered || trap.caughtError()) return std::nullopt;
  return node;
}

// Climbs until the parent is the root: for a client inside a frame the result is the frame, and
// for an unframed window the window itself. The root, None and a window that vanishes on the way
// give None.
Window WindowObserver::topLevelOf(Window window) const {
  while (window != None && window != x_.root()) {
    const Window parent = parentOf(window);
    if (parent == x_.root()) return window;
    window = parent;
  }
  return None;
}

// Lists the window and then its ancestors below the root, for example "0x1a (XTerm, shell) in 0x2b
// (no class, no title)". The switch back to std::dec keeps hex from leaking into later numbers.
std::string WindowObserver::describe(Window window) const {
  std::ostringstream out;
  for (Window w = window; w != None && w != x_.root(); w = parentOf(w)) {
    const auto names = wmClass(w);
    out << (w == window ? "" : " in ") << "0x" << std::hex << w << std::dec << " ("
        << (names ? names->second : "no class") << ", " << title(w).value_or("no title") << ")";
  }
  return out.str();
}

std::vector<Window> WindowObserver::stackingOrder() const {
  std::optional<TreeNode> root = treeNodeOf(x_.root());
  return root ? std::move(root->children) : std::vector<Window>{};
}

// Only children of the root share one stacking order, so both windows are first replaced by their
// top-level ancestors. With the order {10, 20, 30}, a window under 30 (index 2) is above one under
// 10 (index 0). Windows under the same ancestor compare as false. The tree may change between the
// queries, so each ancestor is also checked to be in the list.
bool WindowObserver::isAbove(Window a, Window b) const {
  const Window topA = topLevelOf(a);
  const Window topB = topLevelOf(b);
  if (topA == None || topB == None || topA == topB) return false;
  const auto order = stackingOrder();
  const auto indexA = std::find(order.begin(), order.end(), topA);
  const auto indexB = std::find(order.begin(), order.end(), topB);
  return indexA != order.end() && indexB != order.end() && indexA > indexB;
}

// Empty when the property is missing, so no clients and no window manager look the same.
std::vector<Window> WindowObserver::clientList(bool stacking) const {
  const auto words =
      cardinals(x_.root(), stacking ? "_NET_CLIENT_LIST_STACKING" : "_NET_CLIENT_LIST");
  return {words.begin(), words.end()};
}

// The rectangles are in window coordinates. An empty result means either an empty shape or a
// failed query, as for a window that is gone.
std::vector<Rect> WindowObserver::shapeRects(Window window, ShapeKind kind) const {
  XErrorTrap trap(x_.display());
  int count = 0;
  int ordering = 0;
  XRectangle* rectangles =
      XShapeGetRectangles(x_.display(), window, shapeKindCode(kind), &count, &ordering);
  std::vector<Rect> rects;
  if (!trap.caughtError() && rectangles != nullptr) {
    for (int i = 0; i < count; ++i) {
      const XRectangle& r = rectangles[i];
      rects.push_back(Rect::ofSize(r.x, r.y, r.width, r.height));
    }
  }
  if (rectangles != nullptr) XFree(rectangles);
  return rects;
}

// The mask has the size of the window's inside, with its origin at the window's corner. A window
// that is gone gives a 0 by 0 mask.
PixelMask WindowObserver::shapeMask(Window window, ShapeKind kind) const {
  const auto geometry = rootGeometry(window);
  if (!geometry) return PixelMask(0, 0);
  return PixelMask::fromRects(geometry->width(), geometry->height(), shapeRects(window, kind));
}

// The flags say whether each shape was set at all. The rectangles are bounding boxes, so holes and
// notches show only in shapeRects().
std::optional<ShapeExtents> WindowObserver::shapeExtents(Window window) const {
  XErrorTrap trap(x_.display());
  Bool boundingShaped = False;
  Bool clipShaped = False;
  int xb = 0, yb = 0, xc = 0, yc = 0;
  unsigned wb = 0, hb = 0, wc = 0, hc = 0;
  const Status status = XShapeQueryExtents(x_.display(), window, &boundingShaped, &xb, &yb, &wb,
                                           &hb, &clipShaped, &xc, &yc, &wc, &hc);
  if (!status || trap.caughtError()) return std::nullopt;
  return ShapeExtents{
      boundingShaped != False, Rect::ofSize(xb, yb, static_cast<int>(wb), static_cast<int>(hb)),
      clipShaped != False, Rect::ofSize(xc, yc, static_cast<int>(wc), static_cast<int>(hc))};
}

// Must be called before the changes that are to be counted. Watching the same window again keeps
// its count, since emplace does not overwrite an entry.
void WindowObserver::watchShape(Window window) {
  XErrorTrap trap(x_.display());
  XShapeSelectInput(x_.display(), window, ShapeNotifyMask);
  shapeNotifyCounts_.emplace(window, 0);
}

// Drains the whole queue of this connection and drops every event that is not a ShapeNotify of a
// watched window. Code that needs other events must therefore use another connection. Counts add
// up from watchShape() on and are not reset by reading, so compare two readings to count changes
// in between. An unwatched window gives 0.
int WindowObserver::shapeNotifications(Window window) {
  x_.sync();
  while (XPending(x_.display()) > 0) {
    XEvent event;
    XNextEvent(x_.display(), &event);
    if (event.type == shapeEventBase_ + ShapeNotify) {
      const auto& shape = reinterpret_cast<const XShapeEvent&>(event);
      const auto counted = shapeNotifyCounts_.find(shape.window);
      if (counted != shapeNotifyCounts_.end()) ++counted->second;
    }
  }
  const auto counted = shapeNotifyCounts_.find(window);
  return counted == shapeNotifyCounts_.end() ? 0 : counted->second;
}

// The result may be None or PointerRoot, which are not windows that can be queried.
Window WindowObserver::inputFocus() const {
  Window focus = None;
  int revertTo = 0;
  XGetInputFocus(x_.display(), &focus, &revertTo);
  return focus;
}

// Climbs from the focused window, so focus on a child counts as focus within `window`. The
// comparison comes before the root check, so asking about the root itself works too.
bool WindowObserver::focusIsWithin(Window window) const {
  for (Window w = inputFocus(); w != None && w != PointerRoot; w = parentOf(w)) {
    if (w == window) return true;
    if (w == x_.root()) break;
  }
  return false;
}

// A property that holds 0 gives an optional containing None, not nullopt, so callers have to tell
// the two apart.
std::optional<Window> WindowObserver::activeWindow() const {
  const auto words = cardinals(x_.root(), "_NET_ACTIVE_WINDOW");
  if (words.empty()) return std::nullopt;
  return static_cast<Window>(words.front());
}

// The root's property names a window that must carry the same property pointing to itself. If the
// root says 0x40 but window 0x40 is gone or names another id, the answer is nullopt.
std::optional<Window> WindowObserver::windowManagerCheck() const {
  const auto words = cardinals(x_.root(), "_NET_SUPPORTING_WM_CHECK");
  if (words.empty()) return std::nullopt;
  const auto check = static_cast<Window>(words.front());
  const auto self = cardinals(check, "_NET_SUPPORTING_WM_CHECK");
  if (self.empty() || self.front() != check) return std::nullopt;  // a stale property
  return check;
}

// The manager's name is the title of its check window, so it is read only after that window has
// been confirmed.
std::optional<std::string> WindowObserver::windowManagerName() const {
  const auto check = windowManagerCheck();
  if (!check) return std::nullopt;
  return title(*check);
}

}  // namespace lightstring::e2e
