// On a Wayland session: through XWayland by default, and still starting when the user forces
// Qt's Wayland platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "RunningProgram.h"
#include "TemporaryDirectory.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

constexpr const char* kSocket = "lightstring-e2e";

// A headless Wayland compositor of its own, in a runtime directory of its own.
class Compositor {
 public:
  Compositor()
      : process_(ChildProcess::launch(
            "weston",
            {"--backend=headless-backend.so", std::string("--socket=") + kSocket, "--idle-time=0"},
            {{"XDG_RUNTIME_DIR", runtime_.path().string()}})) {}
  bool waitUntilListening() {
    return waitUntil([&] { return std::filesystem::exists(runtime_.path() / kSocket); },
                     std::chrono::seconds(10));
  }
  EnvironmentChanges clientEnvironment() const {
    return {{"XDG_RUNTIME_DIR", runtime_.path().string()},
            {"WAYLAND_DISPLAY", kSocket},
            {"XDG_SESSION_TYPE", "wayland"}};
  }

 private:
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
  environment.emplace("LSAN_OPTIONS", "suppressions=" LIGHTSTRING_LSAN_SUPPRESSIONS);
  ChildProcess program = ChildProcess::launch(LIGHTSTRING_PROGRAM, {}, environment);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_TRUE(program.isRunning()) << program.standardError();
  program.terminate();
  const std::string error = program.standardError();
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
  EXPECT_NE(error.find("lightstring: on Wayland"), std::string::npos) << error;
}

}  // namespace
}  // namespace lightstring::e2e
