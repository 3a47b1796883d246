// The program under a compositing manager, which draws every window itself: xcompmgr, picom with
// its shadows on, and marco's own compositor. The screen still shows exactly the picture's pixels
// inside the strip's rectangle and what lies beneath elsewhere, around it too (no shadow, no
// frame), and clicks still pass through the cut-out.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "DesktopProgram.h"
#include "RunningProgram.h"
#include "TestWindow.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

constexpr auto kSettle = std::chrono::seconds(5);
constexpr int kCaptures = 6;
constexpr auto kBetweenCaptures = std::chrono::milliseconds(230);  // not a multiple of a blink
constexpr Rect kBareRoot = Rect::ofSize(1200, 900, 1, 1);          // far from every window
// The strip's rectangle and room around it for a shadow (picom's reaches 15 pixels out).
constexpr Rect kLooked = Rect::ofSize(0, 0, 1040, 90);

enum class Compositor { Xcompmgr, PicomWithShadows, Marco };

class CompositingTest : public testing::TestWithParam<Compositor> {
 protected:
  CompositingTest() : session({.windowManager = GetParam() != Compositor::Marco}) {}

  void SetUp() override {
    compositor = std::make_unique<DesktopProgram>(session);
    switch (GetParam()) {
      case Compositor::Xcompmgr:
        compositor->start({"xcompmgr"});
        break;
      case Compositor::PicomWithShadows:
        compositor->start({"picom", "--backend", "xrender", "--config", "/dev/null", "--shadow",
                           "--no-fading-openclose"});
        break;
      case Compositor::Marco:
        compositor.reset();
        compositor = startWindowManager(session, {"marco", "--composite", "--replace"}, "marco");
        break;
    }
    // A compositing manager owns the selection _NET_WM_CM_S<screen>.
    XConnection x(session.displayName());
    const Atom selection = x.atom("_NET_WM_CM_S" + std::to_string(x.screen()));
    ASSERT_TRUE(waitUntil([&] { return XGetSelectionOwner(x.display(), selection) != None; },
                          std::chrono::seconds(5)))
        << "the compositor did not take the screen: " << compositor->process().standardError();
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
    // A compositor draws a new window a moment after it is mapped (marco fades it in).
    ASSERT_TRUE(waitUntil(
        [&] {
          const Frame shown =
              program->frames.classify(program->captureStrip(), session.desktopColour());
          return shown == Frame::Unlit || shown == Frame::A || shown == Frame::B;
        },
        kSettle))
        << "the compositor never showed the strip";
  }
  void TearDown() override {
    program.reset();
    beneath.reset();
    if (compositor) {
      EXPECT_TRUE(compositor->process().isRunning()) << compositor->process().standardError();
    }
    compositor.reset();
  }

  XServerSession session;
  std::unique_ptr<DesktopProgram> compositor;
  std::unique_ptr<TestWindow> beneath;
  std::unique_ptr<RunningProgram> program;
};

TEST_P(CompositingTest, ScreenShowsThePicturesPixelsAndWhatLiesBeneathElsewhere) {
  std::set<Frame> seen;
  for (int capture = 0; capture < kCaptures; ++capture) {
    SCOPED_TRACE("capture " + std::to_string(capture));
    const ScreenImage screen = ScreenImage::capture(program->x, kLooked);
    const PictureComparison shown = program->frames.compare(screen, session.desktopColour());
    seen.insert(shown.shown);
    EXPECT_TRUE(shown.exact()) << "pixels that are neither the picture nor what lies beneath: "
                               << shown.describe();
    // Around the strip, where a shadow would fall, only what lies beneath.
    int shaded = 0;
    for (int y = 0; y < kLooked.height(); ++y) {
      for (int x = 0; x < kLooked.width(); ++x) {
        if ((x >= 1000 || y >= 50) && !(screen.pixel(x, y) == session.desktopColour())) ++shaded;
      }
    }
    EXPECT_EQ(shaded, 0) << "pixels around the strip that are not what lies beneath";
    std::this_thread::sleep_for(kBetweenCaptures);
  }
  EXPECT_TRUE(seen.contains(Frame::A) && seen.contains(Frame::B))
      << "the compositor did not show the blinking";
}

TEST_P(CompositingTest, ClicksPassThroughTheCutOutButNotThroughABulb) {
  EXPECT_TRUE(clicksPassOnlyThroughTheCutOut(*program, *beneath));
}

INSTANTIATE_TEST_SUITE_P(Compositors, CompositingTest,
                         testing::Values(Compositor::Xcompmgr, Compositor::PicomWithShadows,
                                         Compositor::Marco),
                         [](const testing::TestParamInfo<Compositor>& param) -> std::string {
                           switch (param.param) {
                             case Compositor::Xcompmgr:
                               return "Xcompmgr";
                             case Compositor::PicomWithShadows:
                               return "PicomWithShadows";
                             case Compositor::Marco:
                               return "Marco";
                           }
                           return "?";
                         });

}  // namespace
}  // namespace lightstring::e2e
