// A real session manager (xfce4-session) with the program in its autostart folder: at logout the
// session is saved without the program, so the next login starts it once, from autostart.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PrivateHome.h"
#include "RunningProgram.h"
#include "TemporaryDirectory.h"
#include "Wait.h"
#include "WindowObserver.h"
#include "XConnection.h"

namespace lightstring::e2e {
namespace {

using namespace std::chrono_literals;

// Drives a complete login, logout and login against a private home, X server and message bus. The
// fixture writes the session settings and the autostart entry, then starts the bus; the session
// manager, not the test, launches the program. The test therefore finds the program by its window
// title and learns its pid from the window. The saved session files are read between the two
// logins, and both logins share one home, so the second sees what the first left.
constexpr auto kLoginTimeout = 40s;
constexpr auto kLogoutTimeout = 30s;
// After the first strip of a login, how long a second start from the saved session would have.
constexpr auto kSettle = 4s;

// The session of one window manager, xfwm4: nothing else of Xfce's is started but what the
// system's autostart folder names.
constexpr const char* kSessionChannel = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-session" version="1.0">
  <property name="general" type="empty">
    <property name="FailsafeSessionName" type="string" value="Failsafe"/>
    <property name="SaveOnExit" type="bool" value="true"/>
  </property>
  <property name="sessions" type="empty">
    <property name="Failsafe" type="empty">
      <property name="IsFailsafe" type="bool" value="true"/>
      <property name="Count" type="int" value="1"/>
      <property name="Client0_Command" type="array">
        <value type="string" value="xfwm4"/>
      </property>
      <property name="Client0_Priority" type="int" value="15"/>
      <property name="Client0_PerScreen" type="bool" value="false"/>
    </property>
  </property>
</channel>
)";

void writeFile(const std::filesystem::path& path, const std::string& text) {
  // An output stream does not create missing folders, so they are made first.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

std::string readSavedSessions(const std::filesystem::path& folder) {
  std::string all;
  // Iterating a missing folder would throw; the empty text instead lets the test fail with its own
  // message that no session was saved.
  if (!std::filesystem::exists(folder)) return all;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream file(entry.path());
    std::stringstream text;
    text << file.rdbuf();
    all += text.str();
  }
  return all;
}

// The saved clients' programs ("ClientN_Program=xfwm4"), in the session file's own words.
std::vector<std::string> savedPrograms(const std::string& sessions) {
  std::vector<std::string> programs;
  std::istringstream lines(sessions);
  for (std::string line; std::getline(lines, line);) {
    const auto key = line.find("_Program=");
    if (line.starts_with("Client") && key != std::string::npos) {
      // 9 is the length of "_Program=": in "Client0_Program=xfwm4" key is 7, so the name starts at
      // 16 and "xfwm4" is kept.
      programs.push_back(line.substr(key + 9));
    }
  }
  return programs;
}

class SessionRestartTest : public testing::Test {
 protected:
  void SetUp() override {
    home_ = std::make_unique<TemporaryDirectory>("lightstring-session");
    const auto& home = home_->path();
    environment_ = privateHomeEnvironment(home, home / "runtime");
    environment_["DISPLAY"] = session_.displayName();
    // Autostart entries are also looked up under XDG_CONFIG_DIRS; a folder inside the private home
    // keeps the machine's own entries out of this session.
    environment_["XDG_CONFIG_DIRS"] = (home / "system-config").string();
    environment_["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (home / "runtime" / "bus").string();
    // The session manager hands its environment on to the program, so the leak checker's options
    // must be set here. Only this entry is taken over, as the runtime folder is the one inside the
    // private home.
    environment_["LSAN_OPTIONS"] = programEnvironment(session_).at("LSAN_OPTIONS").value();
    writeFile(home / ".config/xfce4/xfconf/xfce-perchannel-xml/xfce4-session.xml", kSessionChannel);
    writeFile(home / ".config/autostart/lightstring.desktop",
              "[Desktop Entry]\nType=Application\nName=lightstring\nExec=" LIGHTSTRING_PROGRAM
              "\n");
    bus_.emplace(ChildProcess::launch(
        LIGHTSTRING_DBUS_DAEMON,
        {"--session", "--nofork", "--address=unix:path=" + (home / "runtime" / "bus").string()},
        environment_));
    // The socket file appears once the daemon listens; a login before that could find no bus to
    // connect to.
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(home / "runtime" / "bus"); }, 10s));
  }

  void TearDown() override {
    // Empty when SetUp failed or no login happened, since TearDown runs even then.
    if (manager_) manager_->terminate();
    // The programs the session started are no children of ours: each is ended by its pid.
    for (const Window strip : observer.findClients({.title = "lightstring"})) {
      if (const auto pid = observer.pidOf(strip)) kill(*pid, SIGKILL);
    }
  }

  void login() {
    // emplace discards the previous manager's handle, so a second login belongs after a logout
    // that saw that manager end.
    manager_.emplace(
        ChildProcess::launch(LIGHTSTRING_XFCE4_SESSION, {}, environment_, ProcessGroup::Own));
  }

  // Needs an earlier login(). True only when the logout command ended with status 0 and the
  // manager itself ended too; the manager is waited for even if the command failed.
  bool logout() {
    ChildProcess command =
        ChildProcess::launch(LIGHTSTRING_XFCE4_SESSION_LOGOUT, {"--logout"}, environment_);
    const auto asked = command.waitForExit(10s);
    const auto ended = manager_->waitForExit(kLogoutTimeout);
    return asked && asked->exitedWith(0) && ended;
  }

  std::set<pid_t> programsShowingAStrip() {
    std::set<pid_t> pids;
    for (const Window strip : observer.findClients({.title = "lightstring"})) {
      // A set counts a process once however many strips it has, and a strip without a pid is left
      // out, so the test counts the windows as well.
      if (const auto pid = observer.pidOf(strip)) pids.insert(*pid);
    }
    return pids;
  }

  XServerSession session_{{.windowManager = false}};
  XConnection x{session_.displayName()};
  WindowObserver observer{x};
  std::unique_ptr<TemporaryDirectory> home_;
  EnvironmentChanges environment_;
  std::optional<ChildProcess> bus_;
  std::optional<ChildProcess> manager_;
};

TEST_F(SessionRestartTest, AfterALogoutTheNextLoginStartsTheProgramOnce) {
  login();
  const auto strip = observer.waitForClient({.title = "lightstring"}, kLoginTimeout);
  ASSERT_TRUE(strip) << "the session did not start the program from autostart:\n"
                     << manager_->standardError();
  // The program signed up with the session manager: the session could save it.
  const auto leader = observer.cardinals(*strip, "WM_CLIENT_LEADER");
  // The leader window named by this property carries SM_CLIENT_ID, which is why the id is read
  // from there and not from the strip.
  ASSERT_EQ(leader.size(), 1u);
  ASSERT_TRUE(x.atom("SM_CLIENT_ID") != None);
  XTextProperty clientId{};
  ASSERT_TRUE(XGetTextProperty(x.display(), leader.front(), &clientId, x.atom("SM_CLIENT_ID")) &&
              clientId.nitems > 0)
      << "the program has no client id of the session manager";
  // Xlib allocated the text, so it is released with XFree.
  XFree(clientId.value);

  ASSERT_TRUE(logout()) << manager_->standardError();
  ASSERT_TRUE(observer.waitUntilGone(*strip, 10s)) << "the logout did not end the program";
  const std::string saved = readSavedSessions(home_->path() / ".cache" / "sessions");
  const std::vector<std::string> programs = savedPrograms(saved);
  // With no programs at all the loop below would pass without checking anything.
  ASSERT_FALSE(programs.empty()) << "the logout saved no session:\n" << saved;
  for (const std::string& program : programs) {
    EXPECT_EQ(program.find("lightstring"), std::string::npos)
        << "the session saved the program to start it again:\n"
        << saved;
  }

  login();
  ASSERT_TRUE(observer.waitForClient({.title = "lightstring"}, kLoginTimeout))
      << "the next login did not start the program:\n"
      << manager_->standardError();
  // Counting at once would miss a second copy that starts a little later than the first.
  std::this_thread::sleep_for(kSettle);
  // One pid and one window together rule out both a second process and a second strip of the same
  // process.
  EXPECT_EQ(programsShowingAStrip().size(), 1u);
  EXPECT_EQ(observer.findClients({.title = "lightstring"}).size(), 1u);
  EXPECT_TRUE(logout());
}

}  // namespace
}  // namespace lightstring::e2e
