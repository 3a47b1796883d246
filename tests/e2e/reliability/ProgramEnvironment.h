// The environment the program gets in these suites, beside the display.
#pragma once

#include <filesystem>

#include "ChildProcess.h"
#include "SessionBus.h"

namespace lightstring::e2e {

// A runtime directory of its own (so that Qt neither warns that none is set nor makes one), no
// session bus, and the leak checker's suppressions for the system libraries the program does not
// own.
inline EnvironmentChanges programEnvironment(const std::filesystem::path& runtimeDirectory) {
  return {{"XDG_RUNTIME_DIR", runtimeDirectory.string()},
          {"DBUS_SESSION_BUS_ADDRESS", kNoSessionBus},
          {"LSAN_OPTIONS", "print_suppressions=0:suppressions=" LIGHTSTRING_LSAN_SUPPRESSIONS}};
}

}  // namespace lightstring::e2e
