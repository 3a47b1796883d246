// The program writes nothing: traced with strace through a whole run (start, blinking, a speed
// applied, both windows closed), it creates, changes, removes or opens for writing no file, and
// leaves no process behind; with the session bus that the environment gives, and with none.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include "OptionsClicks.h"
#include "ProgramEnvironment.h"
#include "SessionBusProcesses.h"
#include "StraceLog.h"
#include "TemporaryDirectory.h"
#include "Wait.h"
#include "WindowActions.h"
#include "WindowObserver.h"
#include "XConnection.h"
#include "XServerSession.h"

namespace lightstring::e2e {
namespace {

// Tracing slows the start-up down a lot.
constexpr auto kStartTimeout = std::chrono::seconds(40);
constexpr auto kRunning = std::chrono::seconds(3);
constexpr auto kExitTimeout = std::chrono::seconds(20);

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The reading of the log decides the verdict, so it is shown to catch what it must.
TEST(StraceLogTest, FindsTheCallsThatWriteAndOnlyThose) {
  const struct {
    const char* line;
    bool writes;
  } cases[] = {
      {R"(41 openat(AT_FDCWD</w>, "/home/u/.cache/x", O_WRONLY|O_CREAT|O_TRUNC, 0644) = 7</home/u/.cache/x>)",
       true},
      {R"(41 openat(AT_FDCWD</w>, "/etc/fonts/fonts.conf", O_RDONLY|O_CLOEXEC) = 5</etc/fonts/fonts.conf>)",
       false},
      {R"(41 openat(AT_FDCWD</w>, "/tmp/f", O_RDWR <unfinished ...>)", true},
      {R"(41 open("/tmp/f", O_RDONLY|O_CREAT, 0600) = -1 EACCES (Permission denied))", true},
      {R"(41 openat(5</home/u/.cache>, "fontconfig", O_RDONLY|O_DIRECTORY) = 6</home/u/.cache/fontconfig>)",
       false},
      {R"(41 openat(AT_FDCWD</w>, "/dev/shm/qt", O_RDWR|O_CREAT, 0600) = 8</dev/shm/qt>)", false},
      {R"(41 openat(AT_FDCWD</w>, "/proc/self/status", O_RDWR) = 8</proc/41/status>)", false},
      {R"(41 creat("/tmp/new", 0644) = 3</tmp/new>)", true},
      {R"(41 mkdir("/home/u/.cache/fontconfig", 0700) = -1 EEXIST (File exists))", false},
      {R"(41 mkdir("/home/u/.cache/fontconfig", 0700) = 0)", true},
      {R"(41 mkdir("/home/u/.cache/fontconfig", 0700) = -1 EACCES (Permission denied))", true},
      {R"(41 mkdirat(5</home/u/.cache>, "qt", 0700) = 0)", true},
      {R"(41 unlinkat(AT_FDCWD</w>, "/tmp/old", 0) = 0)", true},
      {R"(41 rename("/tmp/a.NEW", "/tmp/a") = 0)", true},
      {R"(41 renameat2(AT_FDCWD</w>, "rel.tmp", AT_FDCWD</w>, "rel", RENAME_NOREPLACE) = 0)", true},
      {R"(41 utimensat(AT_FDCWD</w>, "/tmp/a", NULL, 0) = 0)", true},
      {R"(41 stat("/tmp/a", {st_mode=S_IFREG|0644, st_size=0, ...}) = 0)", false},
      {R"(41 openat(AT_FDCWD</w>, "/etc/O_CREAT", O_RDONLY) = -1 ENOENT (No such file or directory))",
       false},
      {R"(41 <... openat resumed>) = 9</tmp/f>)", false},
      // Split by another thread's call: read whole, with the result of its second half.
      {"41 mkdir(\"/tmp/d\", 0700 <unfinished ...>\n"
       "42 read(5</etc/fonts/fonts.conf>, \"\", 4096) = 0\n"
       "41 <... mkdir resumed>)              = -1 EEXIST (File exists)",
       false},
      {"41 mkdir(\"/tmp/d\", 0700 <unfinished ...>\n"
       "42 mkdir(\"/tmp/e\", 0700 <unfinished ...>\n"
       "42 <... mkdir resumed>) = -1 EEXIST (File exists)\n"
       "41 <... mkdir resumed>) = 0",
       true},
      {"41 openat(AT_FDCWD</w>, \"/tmp/f\", O_RDONLY <unfinished ...>\n"
       "41 <... openat resumed>) = 9</tmp/f>",
       false},
      {R"(41 +++ exited with 0 +++)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(StraceLog::fileWrites(c.line, "/w").size(), c.writes ? 1u : 0u);
  }
  const std::vector<FileWrite> relative =
      StraceLog::fileWrites(R"(41 mkdirat(5</home/u/.cache>, "qt", 0700) = 0)", "/w");
  ASSERT_EQ(relative.size(), 1u);
  EXPECT_EQ(relative[0].paths, std::vector<std::string>{"/home/u/.cache/qt"});
  EXPECT_EQ(relative[0].result, "0");
}

// How the program finds a session bus: an address it is given, the standard socket of the
// runtime directory, or none at all on a machine where libdbus could autolaunch one (dbus-x11).
enum class GivenBus { Address, RuntimeDirectorySocket, NotAtAll };

// Whether the session names a runtime directory: it does, it leaves XDG_RUNTIME_DIR unset (a su
// shell, a bare startx), or it sets it empty, which names none either.
enum class GivenRuntimeDirectory { Named, Unset, Empty };

struct BusCase {
  const char* name;
  GivenBus bus;
  GivenRuntimeDirectory runtimeDirectory = GivenRuntimeDirectory::Named;
  friend void PrintTo(const BusCase& busCase, std::ostream* out) { *out << busCase.name; }
};

bool isInstalled(const std::string& program) { return !program.ends_with("NOTFOUND"); }

// A private session bus for one run, listening at `socket`; ended with the test.
ChildProcess startSessionBus(const std::filesystem::path& socket,
                             const std::filesystem::path& runtimeDirectory) {
  ChildProcess daemon = ChildProcess::launch(
      LIGHTSTRING_DBUS_DAEMON,
      {"--session", "--nofork", "--print-address", "--address=unix:path=" + socket.string()},
      {{"DISPLAY", std::nullopt},
       {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
       {"XDG_RUNTIME_DIR", runtimeDirectory.string()}});
  if (!waitUntil([&] { return daemon.standardOutput().find('\n') != std::string::npos; },
                 std::chrono::seconds(10))) {
    throw std::runtime_error("dbus-daemon printed no address: " + daemon.standardError());
  }
  return daemon;
}

// The trace shows a connection made to `socket`: one that did not fail, whether its result is on
// the same line or, when another thread's call came between, on a later one.
bool connectsTo(const std::string& trace, const std::filesystem::path& socket) {
  std::istringstream lines(trace);
  const std::string address = "sun_path=\"" + socket.string() + "\"";
  for (std::string line; std::getline(lines, line);) {
    if (line.find("connect(") != std::string::npos && line.find(address) != std::string::npos &&
        line.find(" = -1 ") == std::string::npos) {
      return true;
    }
  }
  return false;
}

class WritesNothingTest : public testing::TestWithParam<BusCase> {
 protected:
  // Whatever the run left on the display goes, by pid, even when a check stopped the test.
  void TearDown() override {
    for (const pid_t pid : sessionBusProcessesOn(session_.displayName())) kill(pid, SIGKILL);
  }

  XServerSession session_;
};

TEST_P(WritesNothingTest, UnderStraceAWholeRunWritesNoFileAndLeavesNoProcess) {
  if (!isInstalled(LIGHTSTRING_STRACE)) FAIL() << "strace is not installed (Debian package strace)";
  const GivenBus bus = GetParam().bus;
  if (bus != GivenBus::NotAtAll && !isInstalled(LIGHTSTRING_DBUS_DAEMON)) {
    FAIL() << "dbus-daemon is not installed (Debian package dbus-daemon)";
  }
  // Without dbus-launch libdbus cannot autolaunch, and the case would show nothing.
  if (bus == GivenBus::NotAtAll && !isInstalled(LIGHTSTRING_DBUS_LAUNCH)) {
    FAIL() << "dbus-launch is not installed (Debian package dbus-x11)";
  }
  TemporaryDirectory traceDirectory("lightstring-strace");
  TemporaryDirectory busDirectory("lightstring-bus");
  const std::filesystem::path log = traceDirectory.path() / "trace";
  const std::filesystem::path runtimeDirectory = session_.temporaryDirectory();
  EnvironmentChanges environment = programEnvironment(runtimeDirectory);
  const bool namesRuntimeDirectory = GetParam().runtimeDirectory == GivenRuntimeDirectory::Named;
  if (!namesRuntimeDirectory) {
    environment["XDG_RUNTIME_DIR"] = GetParam().runtimeDirectory == GivenRuntimeDirectory::Empty
                                         ? std::optional<std::string>("")
                                         : std::nullopt;
    // Where Qt would make its "runtime-<user>" folder: one the program may write to.
    environment["TMPDIR"] = busDirectory.path().string();
  }
  // The leak checker stops the world through ptrace, which strace holds already.
  environment["ASAN_OPTIONS"] = "detect_leaks=0";
  std::optional<ChildProcess> busDaemon;
  std::filesystem::path busSocket;
  switch (bus) {
    case GivenBus::Address:
      busSocket = busDirectory.path() / "session";
      busDaemon.emplace(startSessionBus(busSocket, busDirectory.path()));
      environment["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + busSocket.string();
      break;
    case GivenBus::RuntimeDirectorySocket:
      busSocket = runtimeDirectory / "bus";
      busDaemon.emplace(startSessionBus(busSocket, busDirectory.path()));
      environment["DBUS_SESSION_BUS_ADDRESS"] = std::nullopt;
      break;
    case GivenBus::NotAtAll:
      environment["DBUS_SESSION_BUS_ADDRESS"] = std::nullopt;
      break;
  }
  ChildProcess tracer = session_.launchProgram(
      LIGHTSTRING_STRACE,
      {"-f", "-y", "-e", "trace=%file,%desc,%network", "-o", log.string(), LIGHTSTRING_PROGRAM},
      environment);

  XConnection x(session_.displayName());
  WindowObserver observer(x);
  WindowActions actions(x);
  InputDriver input(x);
  const auto strip = observer.waitForClient({.title = "lightstring"}, kStartTimeout);
  ASSERT_TRUE(strip) << tracer.standardError();
  const auto options = observer.waitForClient({.title = "Options"}, kStartTimeout);
  ASSERT_TRUE(options);
  ASSERT_TRUE(waitUntil([&] { return observer.activeWindow().value_or(None) == *options; },
                        std::chrono::seconds(5)));
  const auto client = observer.rootGeometry(*options);
  ASSERT_TRUE(client);
  OptionsClicks clicks(input, *client);
  clicks.sliderRight();
  clicks.apply();
  std::this_thread::sleep_for(kRunning);

  actions.requestClose(*options);
  EXPECT_TRUE(observer.waitUntilGone(*options, std::chrono::seconds(5)));
  actions.requestClose(*strip);
  // strace ends when the last process it follows does: one that the program left running keeps
  // it going. The trace is read all the same, and shows what was written.
  const auto status = tracer.waitForExit(kExitTimeout);
  if (!status) tracer.terminate();
  EXPECT_TRUE(status) << "strace still ran " << kExitTimeout.count()
                      << " s after both windows were closed\n"
                      << tracer.standardError();
  if (status) {
    EXPECT_TRUE(status->exitedWith(0)) << *status << "\n" << tracer.standardError();
  }

  const std::string trace = readFile(log);
  ASSERT_NE(trace.find("execve("), std::string::npos) << "no trace was written";
  const std::vector<FileWrite> writes =
      StraceLog::fileWrites(trace, std::filesystem::current_path().string());
  std::ostringstream report;
  for (const FileWrite& write : writes) report << "  " << write.line << "\n";
  EXPECT_TRUE(writes.empty()) << writes.size() << " calls that write:\n" << report.str();
  if (!namesRuntimeDirectory) {
    EXPECT_EQ(tracer.standardError(), "") << "printed without a runtime directory";
  }

  const std::vector<pid_t> left = sessionBusProcessesOn(session_.displayName());
  std::ostringstream leftReport;
  for (const pid_t pid : left) leftReport << " " << pid;
  EXPECT_TRUE(left.empty()) << "session-bus processes left running:" << leftReport.str();
  if (bus == GivenBus::NotAtAll) {
    EXPECT_EQ(trace.find("dbus-launch"), std::string::npos) << "a session bus was autolaunched";
  } else {
    EXPECT_TRUE(connectsTo(trace, busSocket)) << "the program never connected to " << busSocket;
  }
}

std::string busCaseName(const testing::TestParamInfo<BusCase>& run) { return run.param.name; }

INSTANTIATE_TEST_SUITE_P(
    SessionBus, WritesNothingTest,
    testing::Values(BusCase{"GivenByAddress", GivenBus::Address},
                    BusCase{"RuntimeDirectorySocket", GivenBus::RuntimeDirectorySocket},
                    BusCase{"NoneWithAutolaunch", GivenBus::NotAtAll},
                    BusCase{"NoRuntimeDirectory", GivenBus::NotAtAll, GivenRuntimeDirectory::Unset},
                    BusCase{"EmptyRuntimeDirectory", GivenBus::NotAtAll,
                            GivenRuntimeDirectory::Empty}),
    busCaseName);

}  // namespace
}  // namespace lightstring::e2e
