// The root's children and their facts, read in as few round trips as the search allows.
#include "ChildFacts.h"

#include <algorithm>

#include "StackingMirror.h"
#include "X11Atoms.h"
#include "XcbReply.h"

namespace lightstring::x11 {
namespace {

// How deep a frame may hold its client: awesome and i3 one level down, icewm two.
constexpr int kFrameDepth = 3;

// Copies the ids, since they lie inside the reply and go with it. The server's order, bottom to
// top, is kept.
std::vector<xcb_window_t> childrenOf(const xcb_query_tree_reply_t& tree) {
  const xcb_window_t* first = xcb_query_tree_children(&tree);
  return {first, first + xcb_query_tree_children_length(&tree)};
}

// A window may list several types, and a dock anywhere among them counts. The length is in bytes:
// two atoms give 8, so count is 2. A missing property has format 0 and gives false.
bool saysDock(xcb_connection_t* c, xcb_get_property_cookie_t cookie, const Atoms& atoms) {
  const auto type = reply(c, cookie, &xcb_get_property_reply);
  if (!type || type->format != 32) return false;
  const auto* first = static_cast<const xcb_atom_t*>(xcb_get_property_value(type.get()));
  const int count = xcb_get_property_value_length(type.get()) / 4;
  return std::find(first, first + count, atoms.netWmWindowTypeDock) != first + count;
}

// Which of `frames` hold a client with WM_STATE within kFrameDepth levels, `trees` being their
// trees as asked: the windows of each level are asked together, their states with their trees.
std::vector<bool> holdClients(xcb_connection_t* c, std::size_t frames,
                              std::vector<xcb_query_tree_cookie_t> trees, const Atoms& atoms) {
  std::vector<bool> holds(frames, false);
  std::vector<std::size_t> treeFrame(frames);  // the frame each asked tree lies in
  for (std::size_t i = 0; i < frames; ++i) treeFrame[i] = i;
  // Each pass collects the children of one level and asks for their states and, except at the
  // last, their trees. Depth 0 looks at a frame's children, depth 1 at its grandchildren, depth 2
  // one level further, where the search ends.
  for (int depth = 0; depth < kFrameDepth && !trees.empty(); ++depth) {
    std::vector<xcb_window_t> level;
    std::vector<std::size_t> levelFrame;
    for (std::size_t t = 0; t < trees.size(); ++t) {
      const auto tree = reply(c, trees[t], &xcb_query_tree_reply);
      // A window gone meanwhile adds no children; the other trees are still read.
      if (!tree) continue;
      for (xcb_window_t child : childrenOf(*tree)) {
        level.push_back(child);
        levelFrame.push_back(treeFrame[t]);
      }
    }
    const bool last = depth + 1 == kFrameDepth;
    std::vector<xcb_get_property_cookie_t> states;
    std::vector<xcb_query_tree_cookie_t> next;
    states.reserve(level.size());
    for (xcb_window_t w : level) {
      // A length of 0 is enough: the reply's type alone tells whether the property exists.
      states.push_back(xcb_get_property(c, 0, w, atoms.wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0));
      // Trees asked at the last level would have nobody to collect their replies.
      if (!last) next.push_back(xcb_query_tree(c, w));
    }
    for (std::size_t i = 0; i < level.size(); ++i) {
      const auto state = reply(c, states[i], &xcb_get_property_reply);
      if (state && state->type != XCB_ATOM_NONE) holds[levelFrame[i]] = true;
    }
    trees = std::move(next);
    // next was filled in the order of level, so entry i of both vectors still speaks of the same
    // window.
    treeFrame = std::move(levelFrame);
  }
  return holds;
}

}  // namespace

std::optional<std::vector<xcb_window_t>> readTree(xcb_connection_t* c, xcb_window_t root) {
  const auto tree = reply(c, xcb_query_tree(c, root), &xcb_query_tree_reply);
  if (!tree) return std::nullopt;
  return childrenOf(*tree);
}

// Works in three steps: send the requests for all children, collect the replies, then hand the
// results to the mirror. Waiting for a reply inside the first loop would cost a round trip per
// child.
void readFacts(xcb_connection_t* c, StackingMirror& mirror, const Atoms& atoms) {
  const std::vector<std::uint32_t> ids = mirror.factsNeeded();
  if (ids.empty()) return;
  struct Asked {
    xcb_get_window_attributes_cookie_t attributes;
    std::optional<xcb_get_geometry_cookie_t> geometry;
    std::optional<xcb_get_property_cookie_t> type;
    std::optional<xcb_query_tree_cookie_t> tree;
  };
  std::vector<Asked> asked;
  asked.reserve(ids.size());
  for (std::uint32_t id : ids) {
    const StackedWindow* known = mirror.find(id);
    const bool placeKnown = mirror.placeKnown(id);
    // Attributes are asked each time, because whether a window is viewable can change; the place
    // is asked only where the mirror lacks it.
    Asked a{xcb_get_window_attributes(c, id), std::nullopt, std::nullopt, std::nullopt};
    if (!placeKnown) a.geometry = xcb_get_geometry(c, id);
    // A child whose flag is unknown yet is asked as an override-redirect one may be.
    if (!placeKnown || (known && known->overrideRedirect)) {
      a.type = xcb_get_property(c, 0, id, atoms.netWmWindowType, XCB_ATOM_ATOM, 0, 32);
      a.tree = xcb_query_tree(c, id);
    }
    asked.push_back(a);
  }
  std::vector<StackingMirror::Facts> facts(ids.size());
  std::vector<bool> readable(ids.size(), false);
  std::vector<std::size_t> frameIndex;  // the children searched for a client
  std::vector<xcb_query_tree_cookie_t> trees;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto attributes = reply(c, asked[i].attributes, &xcb_get_window_attributes_reply);
    StackingMirror::Facts& f = facts[i];
    if (asked[i].geometry) {
      if (const auto geometry = reply(c, *asked[i].geometry, &xcb_get_geometry_reply)) {
        // X gives the size without the border but the position of the border's outer corner. A
        // width of 100 with a border of 2 therefore covers 104 pixels from the same x.
        const int border = 2 * geometry->border_width;
        f.shape = ChildShape{Rect::ofSize(geometry->x, geometry->y, geometry->width + border,
                                          geometry->height + border),
                             attributes && attributes->override_redirect != 0};
      }
    }
    // Collected before the check below, so that the reply is taken even for a child that is gone.
    const bool dock = asked[i].type && saysDock(c, *asked[i].type, atoms);
    if (!attributes || (asked[i].geometry && !f.shape)) {
      // A reply that is not wanted must be discarded, or xcb would keep it queued.
      if (asked[i].tree) xcb_discard_reply(c, asked[i].tree->sequence);
      continue;  // gone meanwhile: its DestroyNotify follows
    }
    readable[i] = true;
    f.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    f.inputOnly = attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY;
    f.dock = dock;
    if (asked[i].tree) {
      // Only an override-redirect child that is viewable and can draw is searched for a client;
      // for the others the tree's reply is dropped.
      if (attributes->override_redirect && *f.viewable && !f.inputOnly) {
        frameIndex.push_back(i);
        trees.push_back(*asked[i].tree);
      } else {
        xcb_discard_reply(c, asked[i].tree->sequence);
      }
    }
  }
  const std::vector<bool> holds = holdClients(c, frameIndex.size(), std::move(trees), atoms);
  // holds is numbered by searched child, not by id. If children 1 and 3 were searched, frameIndex
  // is {1, 3} and holds[1] belongs to facts[3].
  for (std::size_t k = 0; k < frameIndex.size(); ++k) facts[frameIndex[k]].holdsClient = holds[k];
  // Each id asked for gets exactly one answer, facts or unreadable.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (readable[i]) {
      mirror.read(ids[i], facts[i]);
    } else {
      mirror.unreadable(ids[i]);
    }
  }
}

}  // namespace lightstring::x11
