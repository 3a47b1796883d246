// Running the window system's events for a while, as the program's event loop would: for tests
// that wait for timers or windows. Each window system's test support defines it.
#pragma once

#include <chrono>

namespace lightstring {

void runEventsFor(std::chrono::milliseconds duration);

}  // namespace lightstring
