// One desktop of the table, up and running.
#include "DesktopSession.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "PrivateHome.h"
#include "Wait.h"
#include "WindowObserver.h"
#include "XConnection.h"

namespace lightstring::e2e {
namespace {

// kwin and mutter take seconds to come up on a loaded machine.
constexpr auto kStartTimeout = std::chrono::seconds(30);
constexpr auto kCompositedTimeout = std::chrono::seconds(10);
constexpr std::size_t kComplaintLength = 400;

std::string busAddress(const std::filesystem::path& root, const char* socket) {
  return "unix:path=" + (root / socket).string();
}

std::string lastWords(const ChildProcess& process) {
  const std::string error = process.standardError();
  return error.size() > kComplaintLength ? error.substr(error.size() - kComplaintLength) : error;
}

}  // namespace

DesktopSession::DesktopSession(const Desktop& desktop) : desktop_(desktop) {
  startBuses();
  const XServerOptions options{.width = desktop.screenWidth,
                               .windowManager = desktop.manager.empty() && desktop.managerName,
                               .screens = desktop.screen + 1,
                               .screen = desktop.screen,
                               .startTimeout = kStartTimeout};
  if (desktop.xwayland) {
    startManager();
    server_ = XServerSession::adopt(waitForXWayland(), options);
  } else {
    server_ = std::make_unique<XServerSession>(options);
    if (!desktop.manager.empty()) startManager();
  }
  proveManager();
  startSession();
  if (desktop.composited && !waitUntil([&] { return screenIsComposited(); }, kCompositedTimeout)) {
    throw std::runtime_error(std::string(desktop.name) + " did not composite the screen");
  }
}

DesktopSession::~DesktopSession() {
  session_.clear();
  // Our connection to an XWayland goes first: Xlib ends the process when a server vanishes
  // under it.
  if (desktop_.xwayland) server_.reset();
  manager_.reset();
  server_.reset();
  sessionBus_.reset();
  systemBus_.reset();
}

// A home of its own, so that no manager reads the user's settings or leaves its own behind, its
// caches (shaders, compiled scripts, sessions) included.
EnvironmentChanges DesktopSession::environment() const {
  const auto& root = home_.path();
  EnvironmentChanges environment = privateHomeEnvironment(root / "home", root / "runtime");
  if (server_) environment.emplace("DISPLAY", server_->displayName());
  if (sessionBus_) environment["DBUS_SESSION_BUS_ADDRESS"] = busAddress(root, "session-bus");
  if (systemBus_) environment["DBUS_SYSTEM_BUS_ADDRESS"] = busAddress(root, "system-bus");
  // No dconf: the GNOME and MATE programs keep their settings in memory, at their defaults.
  if (desktop_.sessionBus) environment["GSETTINGS_BACKEND"] = "memory";
  return environment;
}

EnvironmentChanges DesktopSession::programEnvironment() const {
  if (!desktop_.xwayland) return {};
  const auto runtime = home_.path() / "runtime";
  for (const auto& entry : std::filesystem::directory_iterator(runtime)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("wayland-") && entry.is_socket()) {
      return {{"WAYLAND_DISPLAY", entry.path().string()}};
    }
  }
  return {};
}

std::vector<std::string> DesktopSession::command(const std::vector<std::string>& line) const {
  std::vector<std::string> words = line;
  for (std::string& word : words) {
    if (word != "{config}") continue;
    const auto file = home_.path() / (std::string(desktop_.name) + ".conf");
    std::ofstream(file) << desktop_.config();
    // Some managers run their configuration as a program (herbstluftwm's autostart).
    std::filesystem::permissions(file, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    word = file.string();
  }
  return words;
}

// A system bus that lets everything and starts nothing: the shell asks it for services that a
// test session does without (logind, accounts, power), and goes on when they are missing.
constexpr const char* kSystemBusConfig = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>{address}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
)";

void DesktopSession::startBuses() {
  const auto& root = home_.path();
  if (desktop_.systemBus) {
    std::string config = kSystemBusConfig;
    const std::string placeholder = "{address}";
    config.replace(config.find(placeholder), placeholder.size(), busAddress(root, "system-bus"));
    const auto file = root / "system-bus.conf";
    std::ofstream(file) << config;
    systemBus_ = std::make_unique<ChildProcess>(ChildProcess::launch(
        "dbus-daemon", {"--nofork", "--nopidfile", "--config-file=" + file.string()}, environment(),
        ProcessGroup::Own));
  }
  if (desktop_.sessionBus) {
    // The session's services (xfconfd, the panels' helpers) start on demand, in the bus's group.
    sessionBus_ = std::make_unique<ChildProcess>(ChildProcess::launch(
        "dbus-daemon",
        {"--session", "--nofork", "--nopidfile", "--address=" + busAddress(root, "session-bus")},
        environment(), ProcessGroup::Own));
  }
  for (const auto& [socket, wanted] :
       {std::pair{"system-bus", desktop_.systemBus}, {"session-bus", desktop_.sessionBus}}) {
    if (wanted &&
        !waitUntil([&] { return std::filesystem::exists(root / socket); }, kStartTimeout)) {
      throw std::runtime_error(std::string(desktop_.name) + ": no " + socket + " came up");
    }
  }
}

void DesktopSession::startManager() {
  std::vector<std::string> words = command(desktop_.manager);
  const std::string program = words.front();
  words.erase(words.begin());
  manager_ = std::make_unique<ChildProcess>(
      ChildProcess::launch(program, words, environment(), ProcessGroup::Own));
}

// Before anything of the test starts: the manager names itself as the row does, and takes a
// probe window in. A manager announces itself before it is ready, and a command that never
// becomes a manager (or another manager on the display) must fail the row, not pass it.
void DesktopSession::proveManager() {
  if (!desktop_.managerName) {
    if (server_->hasWindowManager()) {
      throw std::runtime_error(std::string(desktop_.name) +
                               ": a window manager runs on the display");
    }
    return;
  }
  const std::string expected = desktop_.managerName;
  std::optional<std::string> name;
  XConnection x(server_->displayName());
  WindowObserver observer(x);
  waitUntil(
      [&] {
        name = managerNameOn(observer);
        return (name && name->starts_with(expected)) || (manager_ && !manager_->isRunning());
      },
      kStartTimeout);
  const auto complaint = [&] { return manager_ ? ": " + lastWords(*manager_) : std::string{}; };
  if (!name || !name->starts_with(expected)) {
    throw std::runtime_error(
        std::string(desktop_.name) + ": no window manager named \"" + expected +
        "\" came up (the display's manager: " + name.value_or("none") + ")" + complaint());
  }
  if (!server_->windowManagerManagesWindows()) {
    throw std::runtime_error(std::string(desktop_.name) + ": " + *name +
                             " never managed a probe window" + complaint());
  }
}

// The manager's _NET_WM_NAME, or the row's name for it where its check window carries the
// row's mark instead.
std::optional<std::string> DesktopSession::managerNameOn(const WindowObserver& observer) const {
  if (auto name = observer.windowManagerName()) return name;
  const auto check = observer.windowManagerCheck();
  if (check && desktop_.managerMark && !observer.cardinals(*check, desktop_.managerMark).empty()) {
    return desktop_.managerName;
  }
  return std::nullopt;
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

void DesktopSession::startSession() {
  for (const auto& line : desktop_.session) {
    std::vector<std::string> words = command(line);
    const std::string program = words.front();
    words.erase(words.begin());
    session_.push_back(ChildProcess::launch(program, words, environment(), ProcessGroup::Own));
  }
}

// A compositing manager owns the selection _NET_WM_CM_S<screen>.
bool DesktopSession::screenIsComposited() const {
  XConnection x(server_->displayName());
  const Atom selection = x.atom("_NET_WM_CM_S" + std::to_string(x.screen()));
  return XGetSelectionOwner(x.display(), selection) != None;
}

}  // namespace lightstring::e2e
