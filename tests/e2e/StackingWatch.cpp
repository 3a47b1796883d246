// The stacking order of the root's children, followed event by event.
#include "StackingWatch.h"

#include <algorithm>
#include <set>

namespace lightstring::e2e {
namespace {

// Keeps a bottom-to-top list of the root's children in step with X events and stores a timed
// snapshot after each change, from which spansAbove later works out when one window was above
// another. The constructor's first look fills the list, the mapped set and the first snapshot.
// From then on the event thread runs follow, which leaves the order to apply and updates the
// mapped set itself.
void erase(std::vector<Window>& order, Window window) {
  order.erase(std::remove(order.begin(), order.end(), window), order.end());
}

}  // namespace

StackingWatch::StackingWatch(const std::string& displayName) : events_(displayName) {
  root_ = events_.root();
  events_.start(
      [this] {
        order_ = events_.observer().stackingOrder();
        for (Window window : order_) {
          XWindowAttributes attributes;
          if (XGetWindowAttributes(events_.display(), window, &attributes) &&
              attributes.map_state != IsUnmapped) {
            mapped_.insert(window);
          }
        }
        // No lock is needed here: the event thread starts only after this first look returns, and
        // no caller has the object yet.
        changes_.push_back({Clock::now(), order_, mapped_});
      },
      [this](const XEvent& event) { follow(event); });
}

void StackingWatch::follow(const XEvent& event) {
  const std::vector<Window> before = order_;
  const std::set<Window> mappedBefore = mapped_;
  apply(event, order_);
  if (event.type == MapNotify && event.xmap.event == root_) mapped_.insert(event.xmap.window);
  if (event.type == UnmapNotify && event.xunmap.event == root_) mapped_.erase(event.xunmap.window);
  if (event.type == DestroyNotify) mapped_.erase(event.xdestroywindow.window);
  // Events that alter neither order nor mapping, such as a plain move or resize, add no snapshot.
  if (order_ == before && mapped_ == mappedBefore) return;
  const std::lock_guard lock(mutex_);
  changes_.push_back({Clock::now(), order_, mapped_});
}

void StackingWatch::apply(const XEvent& event, std::vector<Window>& order) const {
  switch (event.type) {
    case CreateNotify:
      if (event.xcreatewindow.parent == root_ &&
          std::find(order.begin(), order.end(), event.xcreatewindow.window) == order.end()) {
        // The end of the list is the top, where the X server places a new window.
        order.push_back(event.xcreatewindow.window);
      }
      break;
    case DestroyNotify:
      erase(order, event.xdestroywindow.window);
      break;
    case ReparentNotify:
      erase(order, event.xreparent.window);
      if (event.xreparent.parent == root_) order.push_back(event.xreparent.window);
      break;
    case ConfigureNotify: {
      const Window window = event.xconfigure.window;
      if (event.xconfigure.event != root_ ||
          std::find(order.begin(), order.end(), window) == order.end()) {
        break;
      }
      // The window is taken out before its sibling is looked up, because erasing would invalidate
      // the iterator. With order A, B, C and A now above B, the list becomes B, C and then B, A,
      // C.
      erase(order, window);
      // Above None is the bottom; above a sibling we never heard of, the top.
      const Window above = event.xconfigure.above;
      const auto sibling = std::find(order.begin(), order.end(), above);
      if (above == None) {
        order.insert(order.begin(), window);
      } else {
        order.insert(sibling == order.end() ? order.end() : sibling + 1, window);
      }
      break;
    }
    case CirculateNotify:
      erase(order, event.xcirculate.window);
      if (event.xcirculate.place == PlaceOnTop) {
        order.push_back(event.xcirculate.window);
      } else {
        order.insert(order.begin(), event.xcirculate.window);
      }
      break;
    default:
      break;
  }
}

std::vector<StackingWatch::Span> StackingWatch::spansAbove(Window upper, Window lower,
                                                           bool whileBothMapped) const {
  const std::lock_guard lock(mutex_);
  std::vector<Span> spans;
  for (const Change& change : changes_) {
    const auto u = std::find(change.order.begin(), change.order.end(), upper);
    const auto l = std::find(change.order.begin(), change.order.end(), lower);
    const bool shown =
        !whileBothMapped || (change.mapped.contains(upper) && change.mapped.contains(lower));
    // Both positions lie in the same bottom-to-top list, so the later one is higher. If either
    // window is absent from a snapshot, neither counts as above.
    const bool above = u != change.order.end() && l != change.order.end() && u > l && shown;
    // A span opens only when none is open, so successive snapshots that agree extend one span.
    // Above at 0 and 5 ms but below at 8 ms gives a single span from 0 to 8.
    if (above && (spans.empty() || !spans.back().lasting)) {
      spans.push_back({change.at, change.at, true});
    } else if (!above && !spans.empty() && spans.back().lasting) {
      spans.back().end = change.at;
      spans.back().lasting = false;
    }
  }
  // A span still open after the last snapshot ends at the time of this call and keeps lasting set.
  if (!spans.empty() && spans.back().lasting) spans.back().end = Clock::now();
  return spans;
}

}  // namespace lightstring::e2e
