// Where and when one client's override-redirect windows were on the screen, followed event by
// event on a thread of its own, so that a window mapped elsewhere for a millisecond is seen too.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ClientResources.h"
#include "RootEventThread.h"
#include "shape/Rect.h"

namespace lightstring::e2e {

class ShownPlaces {
 public:
  using Clock = std::chrono::steady_clock;

  // A stretch of time in which one window stayed mapped at one place (root coordinates).
  struct Stretch {
    Window window = None;
    Rect place;
    Clock::time_point start;
    Clock::time_point end;  // now, while it lasts
    bool lasting = false;
  };

  // Opens a connection of its own to `displayName` and follows the root's children that `client`
  // made and no manager manages, from now on. Throws std::runtime_error when the display cannot
  // be opened.
  ShownPlaces(const std::string& displayName, ClientIds client);
  ShownPlaces(const ShownPlaces&) = delete;
  ShownPlaces& operator=(const ShownPlaces&) = delete;

  // Every stretch since the watch began, in the order they began.
  std::vector<Stretch> stretches() const;
  // The client's windows mapped now.
  std::vector<Window> mappedNow() const;
  // The longest time since the first stretch at `place` began in which no window was mapped
  // there.
  Clock::duration longestAbsence(const Rect& place) const;

 private:
  struct Known {
    Rect place;
    bool overrideRedirect = false;
    bool mapped = false;
  };
  void lookAtFirst();               // under the server grab, before the thread runs
  void apply(const XEvent& event);  // guarded by mutex_
  void shownAgain(Window window);   // guarded by mutex_

  Window root_ = None;
  ClientIds client_;
  mutable std::mutex mutex_;
  std::map<Window, Known> known_;   // guarded by mutex_
  std::vector<Stretch> stretches_;  // guarded by mutex_
  RootEventThread events_;          // last: its thread ends before the members above go
};

}  // namespace lightstring::e2e
