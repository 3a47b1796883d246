// The root's children in stacking order, kept from the X server's structure events as a
// compositing manager keeps them: a pure record, no X.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "StackingDecision.h"

namespace lightstring::x11 {

// What an event tells of a child: its place, border included, and its override-redirect flag.
struct ChildShape {
  Rect bounds;
  bool overrideRedirect = false;
};

// Filled from one read of the tree, then kept by the events alone. Each event is taken as the
// server reports it, also one that the tree read already holds (events queued before the read
// arrive after it): a child that is there already keeps its place. An event that does not fit
// (a sibling it names is unknown) puts the mirror out of step, and the caller reads the tree
// again. What the decision needs beyond the events (whether a child draws, is a frame, is a dock)
// is read once, while the child is mapped: factsNeeded() names the children still unread.
class StackingMirror {
 public:
  // Out of step until the first read of the tree.
  bool inStep() const { return inStep_; }
  void outOfStep() { inStep_ = false; }

  // The tree's children, bottom to top, each yet to be read whole (map state included).
  void reset(std::span<const std::uint32_t> bottomToTop);

  void created(std::uint32_t id, const ChildShape& shape);
  void destroyed(std::uint32_t id);
  // Reparented into the root, on top at (x, y) with its size yet unknown; or out of it, into
  // `parent`: the child it went into, or the one holding `parent`, may be a frame now.
  void reparentedToRoot(std::uint32_t id, std::int32_t x, std::int32_t y, bool overrideRedirect);
  void reparentedAway(std::uint32_t id, std::uint32_t parent);
  void mapped(std::uint32_t id, bool overrideRedirect);
  void unmapped(std::uint32_t id);
  // Moved, resized or restacked just above `aboveSibling` (0: at the bottom).
  void configured(std::uint32_t id, std::uint32_t aboveSibling, const ChildShape& shape);
  void circulated(std::uint32_t id, bool toTop);
  void markSeenOnTop(std::span<const std::uint32_t> ids);

  // The children whose facts are to be read: mapped and never read since they appeared or
  // changed, or whose map state and place are unknown since the tree was read.
  std::vector<std::uint32_t> factsNeeded() const;
  // Whether the child's place and map state are known (from its events, or read).
  bool placeKnown(std::uint32_t id) const;
  // What was read of a child; `shape` and `viewable` where its place and map state were unknown.
  struct Facts {
    std::optional<ChildShape> shape;
    std::optional<bool> viewable;
    bool inputOnly = false;
    bool holdsClient = false;
    bool dock = false;
  };
  void read(std::uint32_t id, const Facts& facts);
  // The window is gone, or its reply never came: it is left as it is, read no more.
  void unreadable(std::uint32_t id);

  std::span<const StackedWindow> bottomToTop() const { return windows_; }
  const StackedWindow* find(std::uint32_t id) const;

 private:
  struct Entry {
    bool placeKnown = true;  // false from a tree read or a reparent until read
    bool factsRead = false;
  };
  std::optional<std::size_t> indexOf(std::uint32_t id) const;
  void moveTo(std::size_t from, std::size_t to);
  void append(const StackedWindow& w, Entry entry);

  bool inStep_ = false;
  std::vector<StackedWindow> windows_;  // bottom to top
  std::vector<Entry> entries_;          // beside windows_, index for index
};

}  // namespace lightstring::x11
