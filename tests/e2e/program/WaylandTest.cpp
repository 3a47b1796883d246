// On a Wayland session: through XWayland by default, and still starting when the user forces
// Qt's Wayland platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "RunningProgram.h"
#include "TemporaryDirectory.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

constexpr const char* kSocket = "lightstring-e2e";
constexpr auto kCompositorTimeout = std::chrono::seconds(10);
constexpr auto kWindowsTimeout = std::chrono::seconds(20);

// A headless Wayland compositor of its own, in a runtime directory of its own. It logs the
// protocol its clients speak, which shows the windows they make.
class Compositor {
 public:
  Compositor()
      : process_(ChildProcess::launch(
            "weston",
            {"--backend=headless-backend.so", std::string("--socket=") + kSocket, "--idle-time=0",
             "--log=" + logFile().string(), "--logger-scopes=log,proto"},
            {{"XDG_RUNTIME_DIR", runtime_.path().string()}})) {}
  bool waitUntilListening() {
    return waitUntil([&] { return std::filesystem::exists(runtime_.path() / kSocket); },
                     kCompositorTimeout);
  }
  EnvironmentChanges clientEnvironment() const {
    return {{"XDG_RUNTIME_DIR", runtime_.path().string()},
            {"WAYLAND_DISPLAY", kSocket},
            {"XDG_SESSION_TYPE", "wayland"}};
  }
  // The protocol log so far.
  std::string log() const {
    std::ifstream file(logFile());
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path logFile() const { return runtime_.path() / "weston.log"; }

  TemporaryDirectory runtime_;
  ChildProcess process_;
};

TEST(WaylandTest, RunsThroughXWaylandUnlessTheUserChoseAPlatform) {
  Compositor compositor;
  ASSERT_TRUE(compositor.waitUntilListening());
  XServerSession session;  // stands for the session's XWayland
  EnvironmentChanges environment = compositor.clientEnvironment();
  environment.emplace("QT_QPA_PLATFORM", std::nullopt);
  RunningProgram program(session, environment);
  EXPECT_TRUE(program.waitForPlacement(std::chrono::seconds(5)));
  EXPECT_EQ(program.observer.shapeMask(program.strip, ShapeKind::Bounding),
            program.frames.outline());
}

TEST(WaylandTest, ForcedWaylandStillStartsAndSaysOnceWhatMayNotHold) {
  Compositor compositor;
  ASSERT_TRUE(compositor.waitUntilListening());
  EnvironmentChanges environment = compositor.clientEnvironment();
  environment.emplace("QT_QPA_PLATFORM", "wayland");
  environment.emplace("DISPLAY", std::nullopt);
  // Mesa's EGL driver is unloaded before the leak check: only the slow unwinder reads its blocks'
  // stacks as far as the library that the suppressions name.
  environment.emplace(
      "LSAN_OPTIONS",
      "print_suppressions=0:fast_unwind_on_malloc=0:suppressions=" LIGHTSTRING_LSAN_SUPPRESSIONS);
  ChildProcess program = ChildProcess::launch(LIGHTSTRING_PROGRAM, {}, environment);
  // Both windows reach the compositor as top-level windows with their titles.
  const bool windowsMade = waitUntil(
      [&] {
        const std::string log = compositor.log();
        return !program.isRunning() ||
               (log.find(".set_title(\"lightstring\")") != std::string::npos &&
                log.find(".set_title(\"Options\")") != std::string::npos);
      },
      kWindowsTimeout);
  EXPECT_TRUE(windowsMade && program.isRunning())
      << "no strip and options window on the compositor within " << kWindowsTimeout.count()
      << " s; standard error:\n"
      << program.standardError();
  program.terminate();
  const std::string error = program.standardError();
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
  EXPECT_NE(error.find("lightstring: on Wayland"), std::string::npos) << error;
}

}  // namespace
}  // namespace lightstring::e2e
