// The environment of a desktop program that runs in a home of the test's own.
#pragma once

#include <filesystem>

#include "ChildProcess.h"

namespace lightstring::e2e {

// Makes home/.config and the runtime folder (owner only), and gives the variables that point a
// program there, with no Wayland display, session bus or session manager of the user's: no
// program reads the user's settings or leaves its own behind, its caches included.
EnvironmentChanges privateHomeEnvironment(const std::filesystem::path& home,
                                          const std::filesystem::path& runtime);

}  // namespace lightstring::e2e
