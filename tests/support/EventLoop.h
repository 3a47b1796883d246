// Running the window system's events for a while, as the program's event loop would: for tests
// that wait for timers or windows. Each window system's test support defines it.
#pragma once

#include <chrono>
#include <functional>

namespace lightstring {

void runEventsFor(std::chrono::milliseconds duration);

// Runs events until `condition` holds, for at most `timeout`; whether it held.
inline bool runEventsUntil(const std::function<bool()>& condition,
                           std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    runEventsFor(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace lightstring
