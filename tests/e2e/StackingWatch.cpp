// The stacking order of the root's children, followed event by event.
#include "StackingWatch.h"

#include <poll.h>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace lightstring::e2e {
namespace {

constexpr int kPollMilliseconds = 20;

void erase(std::vector<Window>& order, Window window) {
  order.erase(std::remove(order.begin(), order.end(), window), order.end());
}

}  // namespace

StackingWatch::StackingWatch(const std::string& displayName)
    : display_(XOpenDisplay(displayName.c_str())) {
  if (display_ == nullptr) throw std::runtime_error("cannot open display " + displayName);
  root_ = DefaultRootWindow(display_);
  // Under a grab, so that no change falls between the first order and the first event.
  XGrabServer(display_);
  XSelectInput(display_, root_, SubstructureNotifyMask);
  Window rootReturn = None, parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<Window> order;
  std::set<Window> mapped;
  if (XQueryTree(display_, root_, &rootReturn, &parent, &children, &count) != 0) {
    order.assign(children, children + count);
    XFree(children);
  }
  for (Window window : order) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window, &attributes) && attributes.map_state != IsUnmapped) {
      mapped.insert(window);
    }
  }
  XUngrabServer(display_);
  XSync(display_, False);
  changes_.push_back({Clock::now(), std::move(order), std::move(mapped)});
  thread_ = std::thread([this] { follow(); });
}

StackingWatch::~StackingWatch() {
  stopping_ = true;
  thread_.join();
  XCloseDisplay(display_);
}

void StackingWatch::follow() {
  pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
  std::vector<Window> order = changes_.front().order;
  std::set<Window> mapped = changes_.front().mapped;
  while (!stopping_) {
    if (XPending(display_) == 0) {
      poll(&descriptor, 1, kPollMilliseconds);
      continue;
    }
    XEvent event;
    XNextEvent(display_, &event);
    const std::vector<Window> before = order;
    const std::set<Window> mappedBefore = mapped;
    apply(event, order);
    if (event.type == MapNotify && event.xmap.event == root_) mapped.insert(event.xmap.window);
    if (event.type == UnmapNotify && event.xunmap.event == root_) mapped.erase(event.xunmap.window);
    if (event.type == DestroyNotify) mapped.erase(event.xdestroywindow.window);
    if (order == before && mapped == mappedBefore) continue;
    const std::lock_guard lock(mutex_);
    changes_.push_back({Clock::now(), order, mapped});
  }
}

void StackingWatch::apply(const XEvent& event, std::vector<Window>& order) const {
  switch (event.type) {
    case CreateNotify:
      if (event.xcreatewindow.parent == root_ &&
          std::find(order.begin(), order.end(), event.xcreatewindow.window) == order.end()) {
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
    const bool above = u != change.order.end() && l != change.order.end() && u > l && shown;
    if (above && (spans.empty() || !spans.back().lasting)) {
      spans.push_back({change.at, change.at, true});
    } else if (!above && !spans.empty() && spans.back().lasting) {
      spans.back().end = change.at;
      spans.back().lasting = false;
    }
  }
  if (!spans.empty() && spans.back().lasting) spans.back().end = Clock::now();
  return spans;
}

}  // namespace lightstring::e2e
