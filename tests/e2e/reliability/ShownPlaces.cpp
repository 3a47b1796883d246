// One client's override-redirect windows on the screen, followed event by event.
#include "ShownPlaces.h"

#include <algorithm>

namespace lightstring::e2e {
// Keeps a table of one client's windows under the root and a list of the stretches of time in
// which they were shown. lookAtFirst fills both from the windows that already exist, apply then
// follows the events, and both hand each change to shownAgain, which ends and begins stretches.
// The event callback and the readers lock the same mutex, so a reader sees no half-applied event.
// root_ is set before the events start, because apply compares events against it.
ShownPlaces::ShownPlaces(const std::string& displayName, ClientIds client)
    : client_(client), events_(displayName) {
  root_ = events_.root();
  events_.start([this] { lookAtFirst(); },
                [this](const XEvent& event) {
                  const std::lock_guard lock(mutex_);
                  apply(event);
                });
}

void ShownPlaces::lookAtFirst() {
  for (Window window : events_.observer().stackingOrder()) {
    XWindowAttributes attributes;
    if (!client_.owns(window) || !XGetWindowAttributes(events_.display(), window, &attributes)) {
      continue;
    }
    known_[window] = {Rect::ofSize(attributes.x, attributes.y, attributes.width, attributes.height),
                      attributes.override_redirect != 0, false};
    if (attributes.map_state != IsUnmapped) {
      known_[window].mapped = true;
      shownAgain(window);
    }
  }
}

// Ends the window's lasting stretch, and begins one at its place where it is shown.
void ShownPlaces::shownAgain(Window window) {
  // One clock reading both ends the old stretch and begins the new one, so a move from one place
  // to another leaves no gap in between.
  const auto now = Clock::now();
  for (Stretch& stretch : stretches_) {
    if (stretch.window == window && stretch.lasting) {
      stretch.end = now;
      stretch.lasting = false;
    }
  }
  const auto known = known_.find(window);
  // An unmapped window only has its stretch ended, and a managed one stays in known_ without
  // getting a stretch.
  if (known != known_.end() && known->second.mapped && known->second.overrideRedirect) {
    stretches_.push_back({window, known->second.place, now, now, true});
  }
}

void ShownPlaces::apply(const XEvent& event) {
  switch (event.type) {
    case CreateNotify: {
      const XCreateWindowEvent& created = event.xcreatewindow;
      if (created.parent != root_ || !client_.owns(created.window)) break;
      // A new window is not mapped yet, so its first stretch waits for the MapNotify.
      known_[created.window] = {Rect::ofSize(created.x, created.y, created.width, created.height),
                                created.override_redirect != 0, false};
      break;
    }
    case ConfigureNotify: {
      const XConfigureEvent& configured = event.xconfigure;
      const auto known = known_.find(configured.window);
      if (configured.event != root_ || known == known_.end()) break;
      const Rect place =
          Rect::ofSize(configured.x, configured.y, configured.width, configured.height);
      // Going on here would cut one unbroken stretch in two.
      if (place == known->second.place) break;  // a restack
      known->second.place = place;
      known->second.overrideRedirect = configured.override_redirect != 0;
      if (known->second.mapped) shownAgain(configured.window);
      break;
    }
    case MapNotify: {
      const auto known = known_.find(event.xmap.window);
      if (event.xmap.event != root_ || known == known_.end()) break;
      known->second.mapped = true;
      known->second.overrideRedirect = event.xmap.override_redirect != 0;
      shownAgain(event.xmap.window);
      break;
    }
    case UnmapNotify: {
      const auto known = known_.find(event.xunmap.window);
      if (event.xunmap.event != root_ || known == known_.end()) break;
      known->second.mapped = false;
      shownAgain(event.xunmap.window);
      break;
    }
    case ReparentNotify:
    case DestroyNotify: {
      const Window window =
          event.type == DestroyNotify ? event.xdestroywindow.window : event.xreparent.window;
      const auto known = known_.find(window);
      if (known == known_.end()) break;
      // Marked unmapped first, so that shownAgain ends the stretch without beginning another;
      // erased last, because shownAgain looks the window up.
      known->second.mapped = false;
      shownAgain(window);
      known_.erase(known);
      break;
    }
    default:
      break;
  }
}

std::vector<ShownPlaces::Stretch> ShownPlaces::stretches() const {
  const std::lock_guard lock(mutex_);
  // The ends are filled in on a copy, so the lasting stretches in stretches_ stay open for later
  // events.
  std::vector<Stretch> all = stretches_;
  const auto now = Clock::now();
  for (Stretch& stretch : all) {
    if (stretch.lasting) stretch.end = now;
  }
  return all;
}

// Reads known_ and not the stretches, so mapped windows without override-redirect are listed too.
std::vector<Window> ShownPlaces::mappedNow() const {
  const std::lock_guard lock(mutex_);
  std::vector<Window> mapped;
  for (const auto& [window, known] : known_) {
    if (known.mapped) mapped.push_back(window);
  }
  return mapped;
}

ShownPlaces::Clock::duration ShownPlaces::longestAbsence(const Rect& place) const {
  std::vector<Stretch> there = stretches();
  std::erase_if(there, [&](const Stretch& stretch) { return !(stretch.place == place); });
  Clock::duration longest{};
  // Zero also comes back when nothing was ever shown at the place.
  if (there.empty()) return longest;
  // The stretches begin in order; the place is empty where the next begins after every earlier
  // one has ended.
  Clock::time_point coveredUntil = there.front().end;
  for (const Stretch& stretch : there) {
    // Overlaps give a negative difference, which max drops. With stretches 0-10, 5-30 and 40-50
    // ms, the differences are -10, -5 and 10, so the result is 10 ms.
    longest = std::max(longest, stretch.start - coveredUntil);
    coveredUntil = std::max(coveredUntil, stretch.end);
  }
  return longest;
}

}  // namespace lightstring::e2e
