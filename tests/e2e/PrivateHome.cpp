// A home of the test's own for the desktop programs it starts.
#include "PrivateHome.h"

namespace lightstring::e2e {

// Creates two folders on disk, then pairs each variable name with a path under the given folders,
// or with std::nullopt for the three that would lead to the user's own session.
EnvironmentChanges privateHomeEnvironment(const std::filesystem::path& home,
                                          const std::filesystem::path& runtime) {
  std::filesystem::create_directories(home / ".config");
  std::filesystem::create_directories(runtime);
  // Set separately because create_directories leaves the mode of an existing folder alone;
  // XDG_RUNTIME_DIR is expected to be accessible to its owner only.
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  return {{"WAYLAND_DISPLAY", std::nullopt},
          {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
          {"SESSION_MANAGER", std::nullopt},
          {"HOME", home.string()},
          {"XDG_CONFIG_HOME", (home / ".config").string()},
          {"XDG_DATA_HOME", (home / ".local" / "share").string()},
          {"XDG_CACHE_HOME", (home / ".cache").string()},
          {"XDG_RUNTIME_DIR", runtime.string()}};
}

}  // namespace lightstring::e2e
