// The window manager goes away and comes back while the program runs (ended, killed, replaced):
// the strip, which no manager takes over, stays in place, on top and unfocused throughout, and
// the new manager manages the options window again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "CoverReturn.h"
#include "RunningProgram.h"
#include "ShapePrinters.h"
#include "TemporaryDirectory.h"
#include "TestWindow.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

constexpr auto kSettle = std::chrono::seconds(5);
constexpr auto kManaged = std::chrono::seconds(5);

class WindowManagerRestartTest : public testing::Test {
 public:  // the table of restarts reaches the session
  void SetUp() override {
    program = std::make_unique<RunningProgram>(session);
    ASSERT_NE(program->options, None);
    ASSERT_TRUE(program->waitForPlacement(kSettle));
  }

  // `openbox --replace` with its own (empty) configuration home, and cache home for its log: it
  // takes the screen from the running one, which then ends.
  void replaceWindowManager() {
    const Window before = program->observer.windowManagerCheck().value_or(None);
    replacement = std::make_unique<ChildProcess>(session.launchProgram(
        "openbox", {"--replace", "--sm-disable"},
        {{"XDG_CONFIG_HOME", home.path().string()}, {"XDG_CACHE_HOME", home.path().string()}}));
    ASSERT_TRUE(waitUntil(
        [&] {
          const auto check = program->observer.windowManagerCheck();
          return check && *check != before;
        },
        kManaged))
        << replacement->standardError();
    ASSERT_TRUE(session.windowManager()->waitForExit(kManaged)) << "the old one did not leave";
  }

  bool isManaged(Window client) {
    const std::vector<Window> clients = program->observer.clientList();
    return program->observer.wmState(client) == NormalState &&
           std::find(clients.begin(), clients.end(), client) != clients.end();
  }

  XServerSession session;
  TemporaryDirectory home{"lightstring-openbox-home"};
  std::unique_ptr<RunningProgram> program;
  std::unique_ptr<ChildProcess> replacement;  // ends before the session
};

TEST_F(WindowManagerRestartTest, StripAndOptionsAreTakenInAgain) {
  const struct {
    const char* name;
    std::function<void(WindowManagerRestartTest&)> restart;
  } cases[] = {
      {"ended and started again",
       [](WindowManagerRestartTest& t) { t.session.restartWindowManager(); }},
      {"killed and started again",
       [](WindowManagerRestartTest& t) {
         t.session.killWindowManager();
         ASSERT_FALSE(t.session.hasWindowManager());
         EXPECT_TRUE(t.program->observer.isViewable(t.program->strip));
         EXPECT_TRUE(t.program->waitForPlacement(kSettle)) << "not in place without a manager";
         t.session.startWindowManager();
       }},
      {"replaced by openbox --replace",
       [](WindowManagerRestartTest& t) { t.replaceWindowManager(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.restart(*this);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(session.hasWindowManager());
    RunningProgram& p = *program;
    ASSERT_TRUE(waitUntil([&] { return isManaged(p.options); }, kManaged))
        << "options WM_STATE " << p.observer.wmState(p.options).value_or(-1);
    EXPECT_NE(p.observer.topLevelOf(p.options), p.options) << "the options window has no frame";
    // The strip is none of the manager's business: in place, with no frame, through every change.
    EXPECT_TRUE(isUnmanaged(p.observer, p.strip));
    EXPECT_TRUE(p.waitForPlacement(kSettle)) << p.observer.rootGeometry(p.strip).value_or(Rect{});
    EXPECT_FALSE(p.observer.focusIsWithin(p.strip));
    EXPECT_NE(p.observer.activeWindow().value_or(None), p.strip);

    // A normal window that the new manager activates over the strip has the strip back above
    // it at once.
    TestWindow normal(session.displayName(),
                      {.geometry = Rect::ofSize(0, 0, 400, 60), .title = "normal"});
    EXPECT_TRUE(returnsAboveTheCover(p, "activated by the new manager", [&] {
      p.actions.activate(normal.id());
      EXPECT_TRUE(normal.waitFor([](const TestWindowLog& log) { return log.focused; },
                                 std::chrono::seconds(3)))
          << "the manager never focused the normal window";
      // The manager raised it: over the options window, the other normal window.
      EXPECT_TRUE(waitUntil(
          [&] {
            return p.observer.activeWindow() == normal.id() &&
                   p.observer.isAbove(normal.id(), p.options);
          },
          std::chrono::seconds(3)))
          << "the manager never raised the normal window";
      return normal.id();
    }));
    EXPECT_FALSE(p.observer.focusIsWithin(p.strip));
    EXPECT_TRUE(p.process.isRunning());
  }
}

}  // namespace
}  // namespace lightstring::e2e
