// The program on the second screen of an X server with two, as DISPLAY=:N.1 names it: the strip
// takes the corner of that screen, and keeps above a window mapped there.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include "RunningProgram.h"
#include "ShapePrinters.h"
#include "TestWindow.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

constexpr auto kSettle = std::chrono::seconds(5);
constexpr auto kBackOnTop = std::chrono::milliseconds(100);

class SecondScreenTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    session = new XServerSession({.windowManager = false, .screens = 2, .screen = 1});
  }
  static void TearDownTestSuite() {
    delete session;
    session = nullptr;
  }

  void SetUp() override {
    program = std::make_unique<RunningProgram>(*session);
    ASSERT_TRUE(program->waitForPlacement(kSettle))
        << program->observer.rootGeometry(program->strip).value_or(Rect{});
  }
  void TearDown() override { program.reset(); }

  static XServerSession* session;
  std::unique_ptr<RunningProgram> program;
};

XServerSession* SecondScreenTest::session = nullptr;

// Held while the cover comes up, so that the cover is seen above the strip first.
TEST_F(SecondScreenTest, StripReturnsAboveAWindowMappedAtTheCornerOfItsScreen) {
  Display* display = program->x.display();
  ASSERT_EQ(ScreenCount(display), 2);
  ASSERT_EQ(program->x.root(), RootWindow(display, 1));
  ASSERT_EQ(program->observer.topLevelOf(program->strip), program->strip)
      << "the strip is not among screen 1's root's children";
  program->process.sendSignal(SIGSTOP);
  const TestWindow cover(session->displayName(),
                         {.geometry = Rect::ofSize(0, 0, 300, 40), .title = "cover"});
  const bool covered =
      waitUntil([&] { return program->observer.isAbove(cover.id(), program->strip); },
                std::chrono::seconds(3));
  program->process.sendSignal(SIGCONT);
  ASSERT_TRUE(covered) << "the cover never got above the strip";
  EXPECT_TRUE(
      waitUntil([&] { return program->observer.isAbove(program->strip, cover.id()); }, kBackOnTop))
      << "the strip stayed under the window mapped at its screen's corner";
}

}  // namespace
}  // namespace lightstring::e2e
