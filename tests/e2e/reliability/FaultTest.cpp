// The program where the display fails it: none given, none there, one that refuses it, one that
// dies under it. Each time one line on standard error and a non-zero exit, soon, without a core.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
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

void expectOneLineAndFailure(ChildProcess& program) {
  const auto status = program.waitForExit(kExitTimeout);
  if (!status) {
    program.terminate();
    FAIL() << "still running " << kExitTimeout.count() << " s later: it hangs";
  }
  EXPECT_TRUE(status->exited && status->code != 0) << *status;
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

TEST(FaultTest, WithoutAUsableDisplayItReportsOneLineAndFails) {
  BareXServer refusing(ServerAccess::CookieRequired);
  // The server is strict, and the cookie would let a client in: it is refused for want of it.
  ASSERT_FALSE(clientIsLetIn(refusing, {{"XAUTHORITY", std::nullopt}}));
  ASSERT_TRUE(clientIsLetIn(refusing, {{"XAUTHORITY", refusing.cookieFile().string()}}));

  const struct {
    const char* name;
    std::optional<std::string> display;
  } cases[] = {{"no DISPLAY", std::nullopt},
               {"a display nobody serves", kUnservedDisplay},
               {"a display that refuses the connection", refusing.displayName()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory runtime;
    EnvironmentChanges environment = programEnvironment(runtime.path());
    environment["DISPLAY"] = c.display;
    environment["XAUTHORITY"] = std::nullopt;
    ChildProcess program = ChildProcess::launch(LIGHTSTRING_PROGRAM, {}, environment);
    expectOneLineAndFailure(program);
  }
}

TEST(FaultTest, WhenTheServerIsKilledUnderItItReportsOneLineAndFails) {
  const struct {
    const char* name;
    int signal;
  } cases[] = {{"SIGKILL", SIGKILL}, {"SIGTERM", SIGTERM}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BareXServer server;
    ChildProcess program = ChildProcess::launch(LIGHTSTRING_PROGRAM, {}, [&] {
      EnvironmentChanges environment = programEnvironment(server.temporaryDirectory());
      environment["DISPLAY"] = server.displayName();
      return environment;
    }());
    {
      // Our own connection goes before the server does: Xlib ends a process whose display dies.
      XConnection x(server.displayName());
      WindowObserver observer(x);
      ASSERT_TRUE(
          observer.waitForClient({.pid = program.pid(), .title = "lightstring"}, kStartTimeout))
          << program.standardError();
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));  // blinking, a tick or two
    ASSERT_TRUE(program.isRunning()) << program.standardError();
    server.process().sendSignal(c.signal);
    ASSERT_TRUE(server.process().waitForExit(kExitTimeout));
    expectOneLineAndFailure(program);
  }
}

}  // namespace
}  // namespace lightstring::e2e
