// sway headless as user nobody: a runtime folder that user owns, and every client run as it.
#include "SwaySession.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Wait.h"

namespace lightstring::e2e {
namespace {

// The unprivileged user: nobody, whose id Debian fixes.
constexpr const char* kUser = "65534";
// The same id as kUser, as the number chown wants. The two must stay equal, because the folder is
// given to this one while the programs run as the other.
constexpr uid_t kUserId = 65534;
constexpr auto kStartTimeout = std::chrono::seconds(30);
constexpr auto kToolTimeout = std::chrono::seconds(10);

// Multiplies the mode by the scale, so the logical size stays kWidth by kHeight at any scale. At
// scale 2 the output has twice the pixels each way, and a click position means the same place as
// at scale 1.
std::string config(int scale) {
  return "output * resolution " + std::to_string(WaylandSession::kWidth * scale) + "x" +
         std::to_string(WaylandSession::kHeight * scale) + " position 0 0 scale " +
         std::to_string(scale) + "\nxwayland enable\ndefault_border none\nfocus_follows_mouse no\n";
}

std::optional<std::string> fileStartingWith(const std::filesystem::path& folder,
                                            const std::string& prefix, const std::string& suffix) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // The socket test matters for the search with an empty suffix: a lock file such as
    // "wayland-1.lock" lies beside the socket and has the same prefix.
    if (name.starts_with(prefix) && name.ends_with(suffix) && entry.is_socket()) return name;
  }
  return std::nullopt;
}

// Builds the arguments for setpriv, which changes user and group and then becomes the program. For
// "sway" with "-c" and a path they are the two ids, "--clear-groups", "sway", "-c" and the path.
// Without "--clear-groups" the caller's supplementary groups would not be dropped.
std::vector<std::string> asUser(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> words = {std::string("--reuid=") + kUser,
                                    std::string("--regid=") + kUser, "--clear-groups", program};
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

}  // namespace

SwaySession::SwaySession(int scale) : scale_(scale), runtime_("lightstring-sway") {
  const auto& root = runtime_.path();
  std::ofstream(root / "sway.conf") << config(scale);
  // The checkout may lie where the unprivileged user cannot look (root's home, say): the program
  // reads the leak checker's suppressions from a copy in the runtime folder.
  std::filesystem::copy_file(LIGHTSTRING_LSAN_SUPPRESSIONS, root / "lsan.supp");
  // Comes after the files are written and before sway starts, which must be able to read them and
  // make its sockets here. Giving files to another user takes privilege, so without it the session
  // ends here with an exception.
  if (chown(root.c_str(), kUserId, kUserId) != 0 || chmod(root.c_str(), 0700) != 0 ||
      chown((root / "sway.conf").c_str(), kUserId, kUserId) != 0 ||
      chown((root / "lsan.supp").c_str(), kUserId, kUserId) != 0) {
    throw std::runtime_error("cannot give the runtime folder to user " + std::string(kUser));
  }
  EnvironmentChanges environment = this->environment();
  environment["WLR_BACKENDS"] = "headless";
  environment["WLR_RENDERER"] = "pixman";
  environment["WLR_LIBINPUT_NO_DEVICES"] = "1";
  sway_.emplace(ChildProcess::launch("setpriv",
                                     asUser("sway", {"-c", (root / "sway.conf").string()}),
                                     environment, ProcessGroup::Own));
  const bool up = waitUntil(
      [&] {
        // A dead sway also ends the wait, so that it does not run to the timeout. The check after
        // the wait asks again whether sway runs and so tells the two outcomes apart.
        if (!sway_->isRunning()) return true;
        const auto wayland = fileStartingWith(root, "wayland-", "");
        const auto ipc = fileStartingWith(root, "sway-ipc.", ".sock");
        if (wayland && ipc) {
          // Kept as a bare name, which clients look up in XDG_RUNTIME_DIR, while the IPC socket
          // needs its full path. From here on environment() passes both to whatever is launched.
          waylandSocket_ = *wayland;
          ipcSocket_ = (root / *ipc).string();
        }
        return wayland && ipc;
      },
      kStartTimeout);
  if (!up || !sway_->isRunning()) {
    throw std::runtime_error("sway did not come up: " + sway_->standardError());
  }
  // Needs ipcSocket_, because it sends sway a command, and must precede the launches that are to
  // receive DISPLAY.
  display_ = waitForDisplay();
  // The seat has no device of its own: the suite's client gives it a pointer and a keyboard.
  devices_.emplace(launch(LIGHTSTRING_E2E_WAYLAND_CLIENT,
                          {"devices", std::to_string(kWidth), std::to_string(kHeight)}));
  if (!waitUntil([&] { return devices_->standardOutput().find("devices\n") != std::string::npos; },
                 kStartTimeout)) {
    throw std::runtime_error("no virtual pointer and keyboard on sway: " +
                             devices_->standardError());
  }
}

SwaySession::~SwaySession() {
  // The client goes before the compositor it is connected to.
  devices_.reset();
  if (sway_) sway_->terminate();
}

std::string SwaySession::leakSuppressions() const {
  return (runtime_.path() / "lsan.supp").string();
}

// Grows as the session comes up: the sockets and the display are added once they are known. The
// same function therefore serves sway's own start, the tools used during start-up and the clients
// after it.
EnvironmentChanges SwaySession::environment() const {
  const std::string root = runtime_.path().string();
  EnvironmentChanges environment = {{"HOME", root},
                                    {"XDG_RUNTIME_DIR", root},
                                    {"XDG_CONFIG_HOME", root},
                                    {"DISPLAY", std::nullopt},
                                    {"XAUTHORITY", std::nullopt},
                                    {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                                    {"XDG_SESSION_TYPE", "wayland"}};
  if (!waylandSocket_.empty()) environment["WAYLAND_DISPLAY"] = waylandSocket_;
  if (!ipcSocket_.empty()) environment["SWAYSOCK"] = ipcSocket_;
  if (!display_.empty()) environment["DISPLAY"] = display_;
  return environment;
}

// sway starts its XWayland when the first X client comes; a command it runs says which
// display that is.
std::string SwaySession::waitForDisplay() {
  const auto file = runtime_.path() / "display";
  // The shell that sway starts expands $DISPLAY, so the file gets the value from sway's
  // environment and not from this process. The command's success only means that the shell was
  // started; the file may come later, hence the wait below.
  if (!command("exec echo $DISPLAY > " + file.string())) {
    throw std::runtime_error("sway ran no command");
  }
  std::string display;
  waitUntil(
      [&] {
        std::ifstream in(file);
        // A missing or still empty file fails the read and is tried again.
        return static_cast<bool>(in >> display) && display.starts_with(":");
      },
      kStartTimeout);
  if (!display.starts_with(":")) throw std::runtime_error("sway has no XWayland display");
  return display;
}

ChildProcess SwaySession::launch(const std::string& program, const std::vector<std::string>& args,
                                 const EnvironmentChanges& extra) const {
  EnvironmentChanges environment = this->environment();
  // The caller's values come last and so win over those of the session.
  for (const auto& [name, value] : extra) environment[name] = value;
  return ChildProcess::launch("setpriv", asUser(program, args), environment);
}

// Gives the tool's standard output only if it exited with 0 within ten seconds; a timeout, a
// signal or another status all give nullopt.
std::optional<std::string> SwaySession::run(const std::string& program,
                                            const std::vector<std::string>& args) const {
  ChildProcess tool = launch(program, args);
  const std::optional<ExitStatus> status = tool.waitForExit(kToolTimeout);
  if (!status || !status->exitedWith(0)) return std::nullopt;
  return tool.standardOutput();
}

bool SwaySession::command(const std::string& text) const {
  const std::optional<std::string> answer = run("swaymsg", {"-s", ipcSocket_, text});
  // swaymsg prints a result for each command in the text, so a single failure among several makes
  // the whole call false.
  return answer && answer->find("\"success\": false") == std::string::npos;
}

bool SwaySession::clickAt(int x, int y) {
  // Each step runs only if the one before it succeeded, so a failed move presses nothing. Every
  // step is a swaymsg process of its own that is waited for, which keeps the three in order.
  return command("seat - cursor set " + std::to_string(x) + " " + std::to_string(y)) &&
         command("seat - cursor press button1") && command("seat - cursor release button1");
}

std::optional<ScreenImage> SwaySession::capture(const Rect& area) const {
  const auto file = runtime_.path() / "capture.ppm";
  // The form grim expects: left 10, top 20, width 300 and height 40 give "10,20 300x40". grim runs
  // as the unprivileged user, so its file goes into the folder that user owns, and each capture
  // replaces the last.
  const std::string geometry = std::to_string(area.left) + "," + std::to_string(area.top) + " " +
                               std::to_string(area.width()) + "x" + std::to_string(area.height());
  if (!run("grim", {"-t", "ppm", "-g", geometry, file.string()})) {
    throw std::runtime_error("grim took no screenshot");
  }
  return ScreenImage::fromPpmFile(file, area.left, area.top);
}

}  // namespace lightstring::e2e

namespace lightstring::e2e {

bool SwaySession::raiseAndMakeFullscreen(const std::string& appId) {
  // Criteria that limit the command after them to windows with this app id; the space at the end
  // separates the two.
  const std::string window = "[app_id=\"" + appId + "\"] ";
  if (!command(window + "focus") || !command(window + "fullscreen enable")) return false;
  // Accepting the command is not taken as proof: the layout is read back, and a container in it
  // must be marked as fullscreen.
  const std::optional<std::string> tree = run("swaymsg", {"-s", ipcSocket_, "-t", "get_tree"});
  return tree && tree->find("\"fullscreen_mode\": 1") != std::string::npos;
}

// setpriv is replaced by sway in the same process, so the signal hits the compositor itself, which
// gets no chance to clean up.
void SwaySession::crash() { sway_->sendSignal(SIGKILL); }

}  // namespace lightstring::e2e
