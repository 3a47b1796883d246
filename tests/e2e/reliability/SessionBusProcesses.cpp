// The session-bus processes (dbus-launch, dbus-daemon) that run for one X display.
#include "SessionBusProcesses.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace lightstring::e2e {
namespace {

const std::set<std::string> kBusPrograms{"dbus-launch", "dbus-daemon"};

std::string readWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::vector<pid_t> sessionBusProcessesOn(const std::string& displayName) {
  std::vector<pid_t> found;
  // The environment is NUL-separated; the variable is looked for whole, between two NULs.
  const std::string variable = std::string(1, '\0') + "DISPLAY=" + displayName + '\0';
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string program = readWhole(entry.path() / "comm");
    if (!program.empty() && program.back() == '\n') program.pop_back();
    if (!kBusPrograms.contains(program)) continue;
    if ((std::string(1, '\0') + readWhole(entry.path() / "environ")).find(variable) !=
        std::string::npos) {
      found.push_back(static_cast<pid_t>(std::stol(name)));
    }
  }
  return found;
}

}  // namespace lightstring::e2e
