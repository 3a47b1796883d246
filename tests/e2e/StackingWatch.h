// The stacking order of the root's children as it changes, followed event by event on a thread
// of its own, so that a window that is above another for a millisecond is seen there too.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "RootEventThread.h"

namespace lightstring::e2e {

class StackingWatch {
 public:
  using Clock = std::chrono::steady_clock;

  // One stretch of time in which one top-level window was above another.
  struct Span {
    Clock::time_point start;
    Clock::time_point end;  // now, while it lasts
    bool lasting = false;
    double milliseconds() const {
      return std::chrono::duration<double, std::milli>(end - start).count();
    }
  };

  // Opens a connection of its own to `displayName` and follows the root's children from now on.
  // Throws std::runtime_error when the display cannot be opened.
  explicit StackingWatch(const std::string& displayName);
  StackingWatch(const StackingWatch&) = delete;
  StackingWatch& operator=(const StackingWatch&) = delete;

  // The stretches since the watch began in which top-level `upper` was stacked above top-level
  // `lower`, in order, both being children of the root throughout; with `whileBothMapped`, only
  // while both were mapped too (a window is made at the top of the stacking, and shows nothing
  // there until it is mapped).
  std::vector<Span> spansAbove(Window upper, Window lower, bool whileBothMapped = false) const;

 private:
  struct Change {
    Clock::time_point at;
    std::vector<Window> order;  // the root's children, bottom to top, after the change
    std::set<Window> mapped;    // those of them that are mapped
  };
  void follow(const XEvent& event);
  void apply(const XEvent& event, std::vector<Window>& order) const;

  Window root_ = None;
  std::vector<Window> order_;  // now, touched only by the event thread once it runs
  std::set<Window> mapped_;    // likewise
  mutable std::mutex mutex_;
  std::vector<Change> changes_;  // guarded by mutex_; the first is the order when the watch began
  RootEventThread events_;       // last: its thread ends before the members above go
};

}  // namespace lightstring::e2e
