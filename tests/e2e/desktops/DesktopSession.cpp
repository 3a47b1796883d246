// One desktop of the table, up and running.
#include "DesktopSession.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "Wait.h"
#include "XConnection.h"

namespace lightstring::e2e {
namespace {

// kwin and mutter take seconds to come up on a loaded machine.
constexpr auto kStartTimeout = std::chrono::seconds(30);
constexpr auto kCompositedTimeout = std::chrono::seconds(10);
constexpr std::size_t kComplaintLength = 400;

std::string lastWords(const ChildProcess& process) {
  const std::string error = process.standardError();
  return error.size() > kComplaintLength ? error.substr(error.size() - kComplaintLength) : error;
}

}  // namespace

DesktopSession::DesktopSession(const Desktop& desktop) : desktop_(desktop) {
  server_ = std::make_unique<XServerSession>(
      XServerOptions{.windowManager = desktop.manager.empty(), .startTimeout = kStartTimeout});
  if (!desktop.manager.empty()) startManager();
  if (!desktop.compositor.empty()) startCompositor();
  if (desktop.composited && !waitUntil([&] { return screenIsComposited(); }, kCompositedTimeout)) {
    throw std::runtime_error(std::string(desktop.name) + " did not composite the screen");
  }
}

DesktopSession::~DesktopSession() {
  compositor_.reset();
  // Our connection to an XWayland goes first: Xlib ends the process when a server vanishes
  // under it.
  if (desktop_.xwayland) server_.reset();
  manager_.reset();
  server_.reset();
}

// A home of its own, so that no manager reads the user's settings or leaves its own behind, its
// caches (shaders, compiled scripts, sessions) included.
EnvironmentChanges DesktopSession::environment() const {
  const auto& root = home_.path();
  const auto home = root / "home";
  const auto runtime = root / "runtime";
  std::filesystem::create_directories(home / ".config");
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  EnvironmentChanges environment{{"WAYLAND_DISPLAY", std::nullopt},
                                 {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                                 {"SESSION_MANAGER", std::nullopt},
                                 {"HOME", home.string()},
                                 {"XDG_CONFIG_HOME", (home / ".config").string()},
                                 {"XDG_DATA_HOME", (home / ".local" / "share").string()},
                                 {"XDG_CACHE_HOME", (home / ".cache").string()},
                                 {"XDG_RUNTIME_DIR", runtime.string()}};
  if (server_) environment.emplace("DISPLAY", server_->displayName());
  return environment;
}

std::vector<std::string> DesktopSession::command(const std::vector<std::string>& line) const {
  std::vector<std::string> words = line;
  for (std::string& word : words) {
    if (word != "{config}") continue;
    const auto file = home_.path() / (std::string(desktop_.name) + ".conf");
    std::ofstream(file) << desktop_.config();
    word = file.string();
  }
  return words;
}

void DesktopSession::startManager() {
  std::vector<std::string> words = command(desktop_.manager);
  if (desktop_.sessionBus) words.insert(words.begin(), {"dbus-run-session", "--"});
  const std::string program = words.front();
  words.erase(words.begin());
  manager_ = std::make_unique<ChildProcess>(
      ChildProcess::launch(program, words, environment(), ProcessGroup::Own));
}

namespace {

struct XWaylandProcess {
  std::string display;
  std::string authority;
};

// An Xwayland process in process group `group`, read from /proc: its display and its
// authority file, from its command line.
std::optional<XWaylandProcess> xwaylandIn(pid_t group) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    if (getpgid(static_cast<pid_t>(std::atoi(entry.path().filename().c_str()))) != group) continue;
    std::ifstream commandLine(entry.path() / "cmdline");
    std::vector<std::string> words;
    for (std::string word; std::getline(commandLine, word, '\0');) words.push_back(word);
    if (words.empty() || !words.front().ends_with("Xwayland")) continue;
    XWaylandProcess found;
    for (std::size_t i = 1; i < words.size(); ++i) {
      if (words[i].starts_with(":")) found.display = words[i];
      if (words[i] == "-auth" && i + 1 < words.size()) found.authority = words[i + 1];
    }
    if (!found.display.empty()) return found;
  }
  return std::nullopt;
}

}  // namespace

std::string DesktopSession::waitForXWayland() {
  const auto found =
      waitFor<XWaylandProcess>([&] { return xwaylandIn(manager_->pid()); }, kStartTimeout);
  if (!found) {
    throw std::runtime_error(std::string(desktop_.name) +
                             " started no XWayland: " + lastWords(*manager_));
  }
  // Every client of ours, and the program, reads the cookie from there.
  if (!found->authority.empty()) setenv("XAUTHORITY", found->authority.c_str(), 1);
  return found->display;
}

void DesktopSession::startCompositor() {
  std::vector<std::string> words = desktop_.compositor;
  const std::string program = words.front();
  words.erase(words.begin());
  compositor_ = std::make_unique<ChildProcess>(
      ChildProcess::launch(program, words, environment(), ProcessGroup::Own));
}

// A compositing manager owns the selection _NET_WM_CM_S<screen>.
bool DesktopSession::screenIsComposited() const {
  XConnection x(server_->displayName());
  const Atom selection = x.atom("_NET_WM_CM_S" + std::to_string(x.screen()));
  return XGetSelectionOwner(x.display(), selection) != None;
}

}  // namespace lightstring::e2e
