// The strip on a screen of two monitors side by side (RandR 1.5 monitors on Xvfb): at the primary
// monitor's top-left, the right one at first, and there within a second of every change of the
// monitors while it runs, its shape unchanged.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RunningProgram.h"
#include "ShapePrinters.h"
#include "TwoMonitors.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

constexpr auto kSettle = std::chrono::seconds(5);
constexpr auto kFollows = std::chrono::seconds(1);
constexpr int kScreenWidth = 2560, kScreenHeight = 1080;
constexpr int kShapePixels = 6236;

class PrimaryMonitorTest : public testing::Test {
 protected:
  PrimaryMonitorTest() : session({.width = kScreenWidth, .height = kScreenHeight}) {}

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
  ASSERT_TRUE(setTwoMonitors(session, "R"));
  ASSERT_NE(listedMonitors(session).find("*R 1280/340x1000/280+1280+0"), std::string::npos)
      << listedMonitors(session);
  program = std::make_unique<RunningProgram>(session);
  ASSERT_TRUE(stripAt(1280, 0)) << listedMonitors(session);

  const struct {
    const char* name;
    std::function<testing::AssertionResult()> change;
    int x, y;
  } changes[] = {
      {"the left one made primary", [&] { return setTwoMonitors(session, "L"); }, 0, 0},
      {"the right one primary again, moved down", [&] { return setTwoMonitors(session, "R", 80); },
       1280, 80},
      // No monitor is primary: the one that shows the root's (0, 0).
      {"the primary one removed",
       [&] {
         return xrandr(session, {"--delmonitor", "R"});
       },
       0, 0},
      {"a primary one added",
       [&] {
         return xrandr(session,
                       {"--setmonitor", "*R",
                        monitorGeometry(1280, 0, kMonitorWidth, kRightMonitorHeight), "none"});
       },
       1280, 0},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.change());
    EXPECT_TRUE(stripAt(c.x, c.y)) << listedMonitors(session);
  }
  EXPECT_TRUE(program->process.isRunning());
}

}  // namespace
}  // namespace lightstring::e2e
