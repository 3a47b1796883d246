// The strip on a screen of two monitors side by side (RandR 1.5 monitors on Xvfb): at the primary
// monitor's top-left, the right one at first, and there within a second of every change of the
// monitors while it runs, its shape unchanged.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RunningProgram.h"
#include "ShapePrinters.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

constexpr auto kSettle = std::chrono::seconds(5);
constexpr auto kFollows = std::chrono::seconds(1);
constexpr int kScreenWidth = 2560, kScreenHeight = 1080;
constexpr int kShapePixels = 6236;

// xrandr's monitor geometry: width/mm x height/mm + x + y.
std::string geometry(int x, int y, int width, int height) {
  return std::to_string(width) + "/340x" + std::to_string(height) + "/280+" + std::to_string(x) +
         "+" + std::to_string(y);
}

class PrimaryMonitorTest : public testing::Test {
 protected:
  PrimaryMonitorTest() : session({.width = kScreenWidth, .height = kScreenHeight}) {}

  // Runs xrandr with `args` on the session; its output, or a failure.
  testing::AssertionResult xrandr(const std::vector<std::string>& args, std::string* output = {}) {
    ChildProcess run = session.launchProgram("xrandr", args);
    const auto status = run.waitForExit(std::chrono::seconds(5));
    if (!status || !status->exitedWith(0)) {
      return testing::AssertionFailure() << "xrandr failed: " << run.standardError();
    }
    if (output) *output = run.standardOutput();
    return testing::AssertionSuccess();
  }

  // Both monitors anew, `primary` the one with the star. The left one takes Xvfb's one output,
  // so that the server's own monitor of the whole screen goes; the right one is virtual.
  testing::AssertionResult setMonitors(const std::string& primary, int rightY = 0) {
    for (const char* name : {"L", "R"}) (void)xrandr({"--delmonitor", name});
    const auto star = [&](const std::string& name) { return (primary == name ? "*" : "") + name; };
    if (auto r = xrandr({"--setmonitor", star("L"), geometry(0, 0, 1280, 1080), "screen"}); !r) {
      return r;
    }
    return xrandr({"--setmonitor", star("R"), geometry(1280, rightY, 1280, 1000), "none"});
  }

  // The monitors as xrandr lists them: the setup proves itself before the strip is looked at.
  std::string monitors() {
    std::string listed;
    return xrandr({"--listmonitors"}, &listed) ? listed : "xrandr failed";
  }

  testing::AssertionResult stripAt(int x, int y) {
    Rect at;
    if (!waitUntil(
            [&] {
              at = program->observer.rootGeometry(program->strip).value_or(Rect{});
              return at == Rect::ofSize(x, y, 1000, 50);
            },
            kFollows)) {
      return testing::AssertionFailure()
             << "the strip is at " << at << ", not at (" << x << ", " << y << ")";
    }
    const int shape = program->observer.shapeMask(program->strip, ShapeKind::Bounding).count();
    if (shape != kShapePixels) return testing::AssertionFailure() << "shape of " << shape;
    return testing::AssertionSuccess();
  }

  XServerSession session;
  std::unique_ptr<RunningProgram> program;
};

TEST_F(PrimaryMonitorTest, StripTakesThePrimaryMonitorsCornerAndFollowsItsChanges) {
  ASSERT_TRUE(setMonitors("R"));
  ASSERT_NE(monitors().find("*R 1280/340x1000/280+1280+0"), std::string::npos) << monitors();
  program = std::make_unique<RunningProgram>(session);
  ASSERT_TRUE(stripAt(1280, 0)) << monitors();

  const struct {
    const char* name;
    std::function<testing::AssertionResult()> change;
    int x, y;
  } changes[] = {
      {"the left one made primary", [&] { return setMonitors("L"); }, 0, 0},
      {"the right one primary again, moved down", [&] { return setMonitors("R", 80); }, 1280, 80},
      // No monitor is primary: the one that shows the root's (0, 0).
      {"the primary one removed",
       [&] {
         return xrandr({"--delmonitor", "R"});
       },
       0, 0},
      {"a primary one added",
       [&] {
         return xrandr({"--setmonitor", "*R", geometry(1280, 0, 1280, 1000), "none"});
       },
       1280, 0},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.change());
    EXPECT_TRUE(stripAt(c.x, c.y)) << monitors();
  }
  EXPECT_TRUE(program->process.isRunning());
}

}  // namespace
}  // namespace lightstring::e2e
