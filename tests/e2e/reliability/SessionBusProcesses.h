// The session-bus processes (dbus-launch, dbus-daemon) that run for one X display.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace lightstring::e2e {

// The processes named dbus-launch or dbus-daemon whose environment holds DISPLAY=`displayName`:
// those that an autolaunch from a program on that display started, which outlive the program.
// Only processes whose environment this process may read are seen.
std::vector<pid_t> sessionBusProcessesOn(const std::string& displayName);

}  // namespace lightstring::e2e
