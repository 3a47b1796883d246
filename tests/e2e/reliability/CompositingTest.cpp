// The program under a compositing manager (xcompmgr), which draws every window itself: the screen
// still shows exactly the picture's pixels and what lies beneath elsewhere, and clicks still pass
// through the cut-out.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "RunningProgram.h"
#include "TestWindow.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

constexpr auto kSettle = std::chrono::seconds(5);
constexpr int kCaptures = 6;
constexpr auto kBetweenCaptures = std::chrono::milliseconds(230);  // not a multiple of a blink
constexpr Rect kBareRoot = Rect::ofSize(1200, 900, 1, 1);          // far from every window

class CompositingTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::string(LIGHTSTRING_XCOMPMGR).ends_with("NOTFOUND")) {
      FAIL() << "xcompmgr is not installed (Debian package xcompmgr)";
    }
    compositor = std::make_unique<ChildProcess>(session.launchProgram(LIGHTSTRING_XCOMPMGR));
    // A compositing manager owns the selection _NET_WM_CM_S<screen>.
    XConnection x(session.displayName());
    const Atom selection = x.atom("_NET_WM_CM_S" + std::to_string(x.screen()));
    ASSERT_TRUE(waitUntil([&] { return XGetSelectionOwner(x.display(), selection) != None; },
                          std::chrono::seconds(5)))
        << "xcompmgr did not take the screen: " << compositor->standardError();
    // It draws the screen now: where no window is, it shows a background of its own rather than
    // the root's colour.
    ASSERT_TRUE(waitUntil(
        [&] {
          const ScreenImage bare = ScreenImage::capture(x, kBareRoot);
          return !(bare.pixel(kBareRoot.left, kBareRoot.top) == session.desktopColour());
        },
        std::chrono::seconds(3)))
        << "the screen does not look composited";
    // What lies beneath the strip. The compositor paints no root background of ours, so this
    // window stands for the desktop.
    beneath = std::make_unique<TestWindow>(
        session.displayName(), TestWindowOptions{.geometry = Rect::ofSize(0, 0, 1100, 200),
                                                 .colour = session.desktopColour(),
                                                 .title = "beneath"});
    program = std::make_unique<RunningProgram>(session);
    ASSERT_TRUE(program->waitForPlacement(kSettle));
  }
  void TearDown() override {
    program.reset();
    beneath.reset();
    if (compositor) {
      EXPECT_TRUE(compositor->isRunning()) << compositor->standardError();
    }
    compositor.reset();
  }

  XServerSession session;
  std::unique_ptr<ChildProcess> compositor;
  std::unique_ptr<TestWindow> beneath;
  std::unique_ptr<RunningProgram> program;
};

TEST_F(CompositingTest, ScreenShowsThePicturesPixelsAndWhatLiesBeneathElsewhere) {
  std::set<Frame> seen;
  for (int capture = 0; capture < kCaptures; ++capture) {
    SCOPED_TRACE("capture " + std::to_string(capture));
    const PictureComparison shown = program->frames.compare(
        ScreenImage::capture(program->x, Rect::ofSize(0, 0, 1000, 50)), session.desktopColour());
    seen.insert(shown.shown);
    EXPECT_TRUE(shown.exact()) << "pixels that are neither the picture nor what lies beneath: "
                               << shown.describe();
    std::this_thread::sleep_for(kBetweenCaptures);
  }
  EXPECT_TRUE(seen.contains(Frame::A) && seen.contains(Frame::B))
      << "the compositor did not show the blinking";
}

TEST_F(CompositingTest, ClicksPassThroughTheCutOutButNotThroughABulb) {
  EXPECT_TRUE(clicksPassOnlyThroughTheCutOut(*program, *beneath));
}

}  // namespace
}  // namespace lightstring::e2e
