// The session bus of the programs the suites start: none, unless a test gives one.
#pragma once

namespace lightstring::e2e {

// A session-bus address that connects to nothing (libdbus has no transport of this name). A
// program given it neither talks to the desktop's bus nor autolaunches one of its own, which
// would write under ~/.dbus and leave a dbus-daemon running after the test.
inline constexpr const char* kNoSessionBus = "disabled:";

}  // namespace lightstring::e2e
