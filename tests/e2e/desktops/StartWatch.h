// The strip's window looked at about a thousand times a second while the program starts: whether
// it is ever shown anywhere but in its place, at its size, in its shape.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shape/Rect.h"

namespace lightstring::e2e {

class StartWatch {
 public:
  // One look at the strip while it was viewable but not as it should be.
  struct Stray {
    double millisecondsAfterFirstMap = 0;
    Rect geometry;
    Rect shapeExtents;  // empty when unshaped
  };
  struct Report {
    int looks = 0;           // how often the strip was looked at once it existed
    int viewableLooks = 0;   // of those, how often it was viewable
    double lookedForMs = 0;  // from the strip's creation to the end of the watch
    std::vector<Stray> strays;
  };

  // Starts looking, on a connection and a thread of its own, for a window titled `title` on
  // `displayName`; it should be viewable only at `place`, shaped, with `shapeExtents` as its
  // bounding shape's extents (a cheap question, so that the watch keeps its pace).
  StartWatch(const std::string& displayName, std::string title, Rect place, Rect shapeExtents);
  ~StartWatch();
  StartWatch(const StartWatch&) = delete;
  StartWatch& operator=(const StartWatch&) = delete;

  // Stops looking and tells what was seen.
  Report stop();

 private:
  void look();

  std::string displayName_;
  std::string title_;
  Rect place_;
  Rect shapeExtents_;
  std::atomic<bool> stopping_{false};
  Report report_;  // written by the thread until it is joined
  std::thread thread_;
};

}  // namespace lightstring::e2e
