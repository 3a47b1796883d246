// The program where the display fails it: none given, none there, one that refuses it, one that
// dies under it. Each time one line on standard error and exit status 1, soon, without a core.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <thread>

#include "BareXServer.h"
#include "ProgramEnvironment.h"
#include "TemporaryDirectory.h"
#include "WindowObserver.h"
#include "XConnection.h"

namespace lightstring::e2e {
namespace {

constexpr auto kExitTimeout = std::chrono::seconds(10);
constexpr auto kStartTimeout = std::chrono::seconds(20);

// A display number no server serves: above any that Xvfb or a real session takes.
constexpr const char* kUnservedDisplay = ":4093";

void expectOneLineAndStatusOne(ChildProcess& program) {
  const auto status = program.waitForExit(kExitTimeout);
  if (!status) {
    program.terminate();
    FAIL() << "still running " << kExitTimeout.count() << " s later: it hangs";
  }
  EXPECT_TRUE(status->exitedWith(1)) << *status;
  EXPECT_FALSE(status->coreDumped) << *status;
  const std::string error = program.standardError();
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << "standard error:\n" << error;
  EXPECT_EQ(error.rfind("lightstring: ", 0), 0u) << "standard error:\n" << error;
}

// Whether the display lets in a client (xdpyinfo) started with `environment`.
bool clientIsLetIn(const BareXServer& server, const EnvironmentChanges& environment) {
  EnvironmentChanges changes = environment;
  changes["DISPLAY"] = server.displayName();
  ChildProcess probe = ChildProcess::launch("xdpyinfo", {}, changes);
  const auto status = probe.waitForExit(kExitTimeout);
  return status && status->exitedWith(0);
}

// How the display fails the program: before it starts, or by the server dying under it.
enum class Fault { NoDisplay, UnservedDisplay, RefusingDisplay, ServerKilled, ServerTerminated };

// Starts the program on a display that is refused, or on `server` to kill it there once the
// program blinks. Returns nothing after a failed assertion.
std::optional<ChildProcess> startUnder(Fault fault, BareXServer& server,
                                       const std::filesystem::path& runtime) {
  EnvironmentChanges environment = programEnvironment(runtime);
  environment["XAUTHORITY"] = std::nullopt;
  if (fault == Fault::NoDisplay) {
    environment["DISPLAY"] = std::nullopt;
  } else {
    environment["DISPLAY"] =
        fault == Fault::UnservedDisplay ? std::string(kUnservedDisplay) : server.displayName();
  }
  ChildProcess program = ChildProcess::launch(LIGHTSTRING_PROGRAM, {}, environment);
  if (fault != Fault::ServerKilled && fault != Fault::ServerTerminated) return program;
  {
    // Our own connection goes before the server does: Xlib ends a process whose display dies.
    XConnection x(server.displayName());
    WindowObserver observer(x);
    if (!observer.waitForClient({.pid = program.pid(), .title = "lightstring"}, kStartTimeout)) {
      ADD_FAILURE() << "the strip never appeared: " << program.standardError();
      return std::nullopt;
    }
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));  // blinking, a tick or two
  if (!program.isRunning()) {
    ADD_FAILURE() << "it ended before the server did: " << program.standardError();
    return std::nullopt;
  }
  server.process().sendSignal(fault == Fault::ServerKilled ? SIGKILL : SIGTERM);
  if (!server.process().waitForExit(kExitTimeout)) {
    ADD_FAILURE() << "the server did not end";
    return std::nullopt;
  }
  return program;
}

TEST(FaultTest, WithoutAUsableDisplayItReportsOneLineAndExitsWithStatusOne) {
  const struct {
    const char* name;
    Fault fault;
  } cases[] = {{"no DISPLAY", Fault::NoDisplay},
               {"a display nobody serves", Fault::UnservedDisplay},
               {"a display that refuses the connection", Fault::RefusingDisplay},
               {"the server killed under it (SIGKILL)", Fault::ServerKilled},
               {"the server ended under it (SIGTERM)", Fault::ServerTerminated}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BareXServer server(c.fault == Fault::RefusingDisplay ? ServerAccess::CookieRequired
                                                         : ServerAccess::Open);
    if (c.fault == Fault::RefusingDisplay) {
      // The server is strict, and the cookie would let a client in: it is refused for want of it.
      ASSERT_FALSE(clientIsLetIn(server, {{"XAUTHORITY", std::nullopt}}));
      ASSERT_TRUE(clientIsLetIn(server, {{"XAUTHORITY", server.cookieFile().string()}}));
    }
    TemporaryDirectory runtime;
    std::optional<ChildProcess> program = startUnder(c.fault, server, runtime.path());
    if (program) expectOneLineAndStatusOne(*program);
  }
}

}  // namespace
}  // namespace lightstring::e2e
