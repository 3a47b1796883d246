// kwin_wayland --virtual, its XWayland found among its children in /proc.
#include "KWinSession.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "OutputLines.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

// Runs a private kwin_wayland on its virtual backend and sends clicks to it through a helper
// client. The constructor works in a fixed order: it prepares the runtime folder, starts the
// compositor, waits for its socket and its XWayland, and only then starts the fake pointer, which
// needs a compositor to connect to. Programs started through launch share the environment built
// from runtime_ and display_. A click travels as a line through a FIFO to the helper, and the
// helper's standard output tells when the compositor has had it.
constexpr const char* kSocket = "kwin-e2e";
constexpr auto kStartTimeout = std::chrono::seconds(30);
constexpr auto kClickTimeout = std::chrono::seconds(5);

// The display of an Xwayland whose parent is `parent`, from /proc.
std::optional<std::string> xwaylandDisplayOf(pid_t parent) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // The second field of stat is the program name in parentheses, and the name may itself hold
    // spaces or a ')', so the fields are read after the last one. From "812 (a) b) S 640 1" the
    // rest is "S 640 1", which gives state S and parent 640.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid != parent) continue;
    std::ifstream cmdline(entry.path() / "cmdline");
    std::string program, display;
    // Arguments in cmdline are separated by NUL bytes. The display counts only as the first
    // argument after the program, as in "Xwayland", ":1"; any other child of the parent is passed
    // over.
    std::getline(cmdline, program, '\0');
    std::getline(cmdline, display, '\0');
    if (program.ends_with("Xwayland") && display.starts_with(":")) return display;
  }
  return std::nullopt;
}

}  // namespace

KWinSession::KWinSession() : runtime_("lightstring-kwin") {
  const auto& root = runtime_.path();
  const auto kwin = root / "kwin_wayland";
  std::filesystem::copy_file(LIGHTSTRING_KWIN, kwin);
  // KWin offers its fake input only to a program that a desktop file says may have it.
  std::filesystem::create_directories(root / "data" / "applications");
  std::ofstream(root / "data" / "applications" / "lightstring-e2e-client.desktop")
      << "[Desktop Entry]\nType=Application\nName=lightstring e2e client\nNoDisplay=true\n"
      << "Exec=" << std::filesystem::canonical(LIGHTSTRING_E2E_WAYLAND_CLIENT).string() << "\n"
      << "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n";
  EnvironmentChanges environment = this->environment();
  environment["XDG_DATA_DIRS"] = (root / "data").string() + ":/usr/share";
  environment["XDG_CACHE_HOME"] = (root / "cache").string();
  // environment() names the socket for clients to join. The compositor is the one that makes that
  // socket, so neither display is handed to it.
  environment["WAYLAND_DISPLAY"] = std::nullopt;
  environment["DISPLAY"] = std::nullopt;
  environment["KWIN_COMPOSE"] = "Q";  // QPainter: no GL on the virtual backend
  kwin_.emplace(ChildProcess::launch(
      kwin.string(),
      {"--virtual", "--width", std::to_string(kWidth), "--height", std::to_string(kHeight),
       "--socket", kSocket, "--xwayland", "--no-lockscreen", "--no-global-shortcuts"},
      environment, ProcessGroup::Own));
  const std::optional<std::string> display = waitFor<std::string>(
      [&]() -> std::optional<std::string> {
        // An empty string ends the wait at once when kwin has exited, where nullopt means try
        // again. The check below treats it like a timeout, so a failed start does not cost the
        // full 30 seconds.
        if (!kwin_->isRunning()) return std::string();
        if (!std::filesystem::exists(root / kSocket)) return std::nullopt;
        return xwaylandDisplayOf(kwin_->pid());
      },
      kStartTimeout, std::chrono::milliseconds(50));
  if (!display || display->empty()) {
    throw std::runtime_error("kwin_wayland did not come up with its XWayland: " +
                             kwin_->standardError().substr(0, 400));
  }
  display_ = *display;
  const auto fifo = root / "clicks";
  if (mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("cannot make the click FIFO");
  // The FIFO must exist before this, because the client opens it by path. display_ is already set,
  // so launch passes on the finished environment.
  pointer_.emplace(launch(LIGHTSTRING_E2E_WAYLAND_CLIENT, {"fake-pointer", fifo.string()}));
  // Read and write, so that the open waits for no reader.
  commands_ = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  // The client says "devices" after it has opened the FIFO and KWin has handled its request to
  // authenticate, so a click sent after this point finds a reader.
  if (commands_ < 0 ||
      !waitUntil([&] { return pointer_->standardOutput().find("devices\n") != std::string::npos; },
                 kStartTimeout)) {
    throw std::runtime_error("no fake pointer on kwin: " + pointer_->standardError());
  }
}

KWinSession::~KWinSession() {
  if (commands_ >= 0) close(commands_);
  pointer_.reset();
  if (kwin_) kwin_->terminate();
}

EnvironmentChanges KWinSession::environment() const {
  const std::string root = runtime_.path().string();
  EnvironmentChanges environment = {{"HOME", root},
                                    {"XDG_RUNTIME_DIR", root},
                                    {"XDG_CONFIG_HOME", root},
                                    {"XAUTHORITY", std::nullopt},
                                    {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                                    {"QT_QPA_PLATFORM", std::nullopt},
                                    {"XDG_SESSION_TYPE", "wayland"},
                                    {"WAYLAND_DISPLAY", kSocket}};
  // Empty until the constructor has found XWayland, so that kwin's own start sees no display from
  // here.
  if (!display_.empty()) environment["DISPLAY"] = display_;
  return environment;
}

ChildProcess KWinSession::launch(const std::string& program, const std::vector<std::string>& args,
                                 const EnvironmentChanges& extra) const {
  EnvironmentChanges environment = this->environment();
  for (const auto& [name, value] : extra) environment[name] = value;
  return ChildProcess::launch(program, args, environment);
}

bool KWinSession::clickAt(int x, int y) {
  const std::string where = std::to_string(x) + " " + std::to_string(y) + "\n";
  const std::string done = "clicked " + where;
  // Counting first tells a repeated click from an earlier one at the same place: if "clicked 10
  // 20" already stands there once, the wait ends only when it stands there twice.
  const int before = countLines(pointer_->standardOutput(), done);
  const std::string line = "click " + where;
  if (write(commands_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return false;
  return waitUntil([&] { return countLines(pointer_->standardOutput(), done) > before; },
                   kClickTimeout);
}

void KWinSession::crash() { kwin_->sendSignal(SIGKILL); }

}  // namespace lightstring::e2e
