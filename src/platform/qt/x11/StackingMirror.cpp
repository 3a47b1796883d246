// The mirror of the root's children, kept from the structure events.
#include "StackingMirror.h"

#include <algorithm>

namespace lightstring::x11 {

// Turns the root's structure events into a list of children from bottom to top, with a parallel
// entry for each that says whether its place and facts are still to be read. Only a reset puts the
// mirror in step; an event on an unknown child or sibling that can't be applied takes it out, and
// the caller must reset again. In between, factsNeeded() names the children to look up, and read()
// or unreadable() settles each. Both vectors change together, since an index found in one is used
// in the other.
void StackingMirror::reset(std::span<const std::uint32_t> bottomToTop) {
  windows_.clear();
  entries_.clear();
  for (std::uint32_t id : bottomToTop) {
    StackedWindow w;
    w.id = id;
    append(w, {.placeKnown = false, .factsRead = false});
  }
  inStep_ = true;
}

std::optional<std::size_t> StackingMirror::indexOf(std::uint32_t id) const {
  const auto found = std::find_if(windows_.begin(), windows_.end(),
                                  [id](const StackedWindow& w) { return w.id == id; });
  if (found == windows_.end()) return std::nullopt;
  return static_cast<std::size_t>(found - windows_.begin());
}

// The pointer goes into windows_, so it holds only until a child is next added, removed or moved.
const StackedWindow* StackingMirror::find(std::uint32_t id) const {
  const std::optional<std::size_t> at = indexOf(id);
  return at ? &windows_[*at] : nullptr;
}

void StackingMirror::append(const StackedWindow& w, Entry entry) {
  windows_.push_back(w);
  entries_.push_back(entry);
}

// Takes the child at `from` out and puts it back at `to`, counted after it is taken out.
void StackingMirror::moveTo(std::size_t from, std::size_t to) {
  const StackedWindow w = windows_[from];
  const Entry entry = entries_[from];
  windows_.erase(windows_.begin() + static_cast<std::ptrdiff_t>(from));
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(from));
  windows_.insert(windows_.begin() + static_cast<std::ptrdiff_t>(to), w);
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(to), entry);
}

void StackingMirror::created(std::uint32_t id, const ChildShape& shape) {
  // A child already known from a tree read keeps placeKnown as it was, so its map state is still
  // read.
  if (const std::optional<std::size_t> at = indexOf(id)) {
    windows_[*at].bounds = shape.bounds;
    windows_[*at].overrideRedirect = shape.overrideRedirect;
    return;
  }
  append({.id = id, .bounds = shape.bounds, .overrideRedirect = shape.overrideRedirect},
         {.placeKnown = true, .factsRead = false});
}

// An unknown id is no mismatch here: the child is absent either way, so the mirror stays in step.
void StackingMirror::destroyed(std::uint32_t id) {
  if (const std::optional<std::size_t> at = indexOf(id)) {
    windows_.erase(windows_.begin() + static_cast<std::ptrdiff_t>(*at));
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(*at));
  }
}

void StackingMirror::reparentedToRoot(std::uint32_t id, std::int32_t x, std::int32_t y,
                                      bool overrideRedirect) {
  if (indexOf(id)) return;
  // Both corners are the same point until read() brings the size; placeKnown = false makes
  // factsNeeded() name the child even while it is unmapped.
  append({.id = id, .bounds = {x, y, x, y}, .overrideRedirect = overrideRedirect},
         {.placeKnown = false, .factsRead = false});
}

void StackingMirror::reparentedAway(std::uint32_t id, std::uint32_t parent) {
  // Taken out before the parent is looked up, as the erase shifts the indexes above it.
  destroyed(id);
  if (const std::optional<std::size_t> at = indexOf(parent)) {
    entries_[*at].factsRead = false;
    return;
  }
  // Deeper in a child: any override-redirect child may be the frame that now holds it.
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    if (windows_[i].overrideRedirect && !windows_[i].holdsClient) entries_[i].factsRead = false;
  }
}

void StackingMirror::mapped(std::uint32_t id, bool overrideRedirect) {
  const std::optional<std::size_t> at = indexOf(id);
  if (!at) {
    inStep_ = false;
    return;
  }
  StackedWindow& w = windows_[*at];
  // Compared before the flag is overwritten below; a changed flag makes the facts stale.
  if (w.overrideRedirect != overrideRedirect) entries_[*at].factsRead = false;
  w.viewable = true;
  w.overrideRedirect = overrideRedirect;
}

void StackingMirror::unmapped(std::uint32_t id) {
  const std::optional<std::size_t> at = indexOf(id);
  if (!at) {
    inStep_ = false;
    return;
  }
  // factsRead stays, so a child already read that maps again with the same flag isn't read anew.
  windows_[*at].viewable = false;
  windows_[*at].seenOnTop = false;
}

void StackingMirror::configured(std::uint32_t id, std::uint32_t aboveSibling,
                                const ChildShape& shape) {
  const std::optional<std::size_t> at = indexOf(id);
  if (!at) {
    inStep_ = false;
    return;
  }
  StackedWindow& w = windows_[*at];
  if (w.overrideRedirect != shape.overrideRedirect) entries_[*at].factsRead = false;
  w.bounds = shape.bounds;
  w.overrideRedirect = shape.overrideRedirect;
  // Set before the move, because moveTo() carries the entry along with its window.
  entries_[*at].placeKnown = true;
  if (aboveSibling == 0) {
    moveTo(*at, 0);
    return;
  }
  const std::optional<std::size_t> sibling = indexOf(aboveSibling);
  if (!sibling) {
    inStep_ = false;
    return;
  }
  // Taking the child out shifts a sibling above it down by one. From 1 to above the sibling at 3:
  // the sibling drops to 2, so the child goes in at 3. From 3 to above the sibling at 1, nothing
  // below shifts, so it goes in at 2.
  moveTo(*at, *sibling < *at ? *sibling + 1 : *sibling);
}

void StackingMirror::circulated(std::uint32_t id, bool toTop) {
  const std::optional<std::size_t> at = indexOf(id);
  if (!at) {
    inStep_ = false;
    return;
  }
  // With the child taken out, size() - 1 is the end of the list, hence the top.
  moveTo(*at, toTop ? windows_.size() - 1 : 0);
}

void StackingMirror::markSeenOnTop(std::span<const std::uint32_t> ids) {
  for (std::uint32_t id : ids) {
    if (const std::optional<std::size_t> at = indexOf(id)) windows_[*at].seenOnTop = true;
  }
}

std::vector<std::uint32_t> StackingMirror::factsNeeded() const {
  std::vector<std::uint32_t> ids;
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    // An unknown place is asked for even when unmapped; otherwise an unmapped child waits until it
    // maps.
    if (!entries_[i].placeKnown || (windows_[i].viewable && !entries_[i].factsRead)) {
      ids.push_back(windows_[i].id);
    }
  }
  return ids;
}

bool StackingMirror::placeKnown(std::uint32_t id) const {
  const std::optional<std::size_t> at = indexOf(id);
  return at && entries_[*at].placeKnown;
}

void StackingMirror::read(std::uint32_t id, const Facts& facts) {
  const std::optional<std::size_t> at = indexOf(id);
  if (!at) return;
  StackedWindow& w = windows_[*at];
  Entry& entry = entries_[*at];
  if (facts.shape) {
    w.bounds = facts.shape->bounds;
    w.overrideRedirect = facts.shape->overrideRedirect;
  }
  // Must come before factsRead is set from w.viewable below.
  if (facts.viewable) w.viewable = *facts.viewable;
  w.inputOnly = facts.inputOnly;
  w.holdsClient = facts.holdsClient;
  w.dock = facts.dock;
  entry.placeKnown = true;
  // Read while unmapped, a child is read again when it maps: a frame gets its client first.
  entry.factsRead = w.viewable;
}

// Marking both as known keeps factsNeeded() from naming the child again on every look, until a
// later change clears factsRead.
void StackingMirror::unreadable(std::uint32_t id) {
  if (const std::optional<std::size_t> at = indexOf(id)) {
    entries_[*at].placeKnown = true;
    entries_[*at].factsRead = true;
  }
}

}  // namespace lightstring::x11
