// The root's children and whether each override-redirect one is a manager's frame.
#include "RootChildren.h"

#include "X11Atoms.h"
#include "XcbReply.h"

namespace lightstring::x11 {
namespace {

// How deep a frame may hold its client: awesome and i3 one level down, icewm two.
constexpr int kFrameDepth = 3;

// Whether any of `windows`, or a window up to kFrameDepth levels inside one, has WM_STATE.
bool anyHoldsClient(xcb_connection_t* c, std::vector<xcb_window_t> level, const Atoms& atoms) {
  // Pass 0 tests the children of the given windows, pass 1 the grandchildren and pass 2 one level
  // further; a level without children ends the search early.
  for (int depth = 0; depth < kFrameDepth && !level.empty(); ++depth) {
    std::vector<xcb_query_tree_cookie_t> trees;
    trees.reserve(level.size());
    // All requests of a level go out before the first reply is awaited, so a level costs about two
    // round trips, one for the trees and one for the properties, however many windows it has.
    for (xcb_window_t w : level) trees.push_back(xcb_query_tree(c, w));
    std::vector<xcb_window_t> next;
    for (const xcb_query_tree_cookie_t& cookie : trees) {
      if (const auto tree = reply(c, cookie, &xcb_query_tree_reply)) {
        const xcb_window_t* first = xcb_query_tree_children(tree.get());
        next.insert(next.end(), first, first + xcb_query_tree_children_length(tree.get()));
      }
    }
    std::vector<xcb_get_property_cookie_t> states;
    states.reserve(next.size());
    for (xcb_window_t w : next) {
      // Zero length is asked for because only the property's existence matters: the reply's type
      // is None when the window has no WM_STATE.
      states.push_back(xcb_get_property(c, 0, w, atoms.wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
    }
    bool found = false;
    // The loop goes on after a hit so that every reply is collected; xcb would otherwise keep the
    // unread ones queued.
    for (const xcb_get_property_cookie_t& cookie : states) {
      const auto state = reply(c, cookie, &xcb_get_property_reply);
      found = found || (state && state->type != XCB_ATOM_NONE);
    }
    if (found) return true;
    level = std::move(next);
  }
  return false;
}

}  // namespace

std::vector<StackedWindow> readRootChildren(xcb_connection_t* c, xcb_window_t root,
                                            xcb_window_t kept, const Atoms& atoms) {
  const auto tree = reply(c, xcb_query_tree(c, root), &xcb_query_tree_reply);
  if (!tree) return {};
  const xcb_window_t* first = xcb_query_tree_children(tree.get());
  const std::vector<xcb_window_t> ids(first, first + xcb_query_tree_children_length(tree.get()));
  std::vector<xcb_get_window_attributes_cookie_t> cookies;
  std::vector<xcb_get_geometry_cookie_t> geometries;
  cookies.reserve(ids.size());
  geometries.reserve(ids.size());
  for (xcb_window_t w : ids) {
    cookies.push_back(xcb_get_window_attributes(c, w));
    geometries.push_back(xcb_get_geometry(c, w));
  }
  std::vector<StackedWindow> children;
  children.reserve(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    StackedWindow w;
    w.id = ids[i];
    // Windows can vanish between the tree reply and these, and a failed reply leaves the defaults
    // in place.
    if (const auto attributes = reply(c, cookies[i], &xcb_get_window_attributes_reply)) {
      w.overrideRedirect = attributes->override_redirect != 0;
      w.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
      w.inputOnly = attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY;
    }
    if (const auto geometry = reply(c, geometries[i], &xcb_get_geometry_reply)) {
      // X reports the position of the border's outer corner but a size without the border: x 10,
      // width 100 and border 2 give a right edge of 114.
      const int border = 2 * geometry->border_width;
      w.bounds = {geometry->x, geometry->y, geometry->x + geometry->width + border,
                  geometry->y + geometry->height + border};
    }
    // A window gone meanwhile stays in the list, not viewable: it covers nothing.
    if (w.viewable && w.overrideRedirect && !w.inputOnly && w.id != kept) {
      w.holdsClient = anyHoldsClient(c, {w.id}, atoms);
    }
    children.push_back(w);
  }
  return children;
}

}  // namespace lightstring::x11
