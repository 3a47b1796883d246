// The program under a compositing manager, which draws every window itself: xcompmgr, picom with
// its shadows on, and marco's own compositor. The screen still shows exactly the picture's pixels
// inside the strip's rectangle and what lies beneath elsewhere, around it too (no shadow, no
// frame), and clicks still pass through the cut-out. A manager that starts and stops while the
// strip runs changes the strip's window (an alpha channel only while one runs), never its place.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ClientResources.h"
#include "DesktopProgram.h"
#include "RunningProgram.h"
#include "ShownPlaces.h"
#include "StackingWatch.h"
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

constexpr Rect kStripPlace = Rect::ofSize(0, 0, 1000, 50);
// How long the strip's rows are watched after a compositor starts or stops, and the longest they
// may show no picture meanwhile (one frame of a slow screen, under load).
constexpr auto kChangeWatched = std::chrono::milliseconds(1500);
constexpr std::chrono::duration<double, std::milli> kLongestAbsence(100);
// The depth of a window with an alpha channel, and of one without (the screen's).
constexpr int kAlphaDepth = 32;
constexpr int kPlainDepth = 24;

enum class Compositor { Xcompmgr, PicomWithShadows, Marco };

const std::vector<std::string> kPicomWithShadows = {
    "picom", "--backend", "xrender", "--config", "/dev/null", "--shadow", "--no-fading-openclose"};

// A window of the desktop's colour under the strip and around it. The compositor paints no root
// background of ours, so this window stands for the desktop.
std::unique_ptr<TestWindow> desktopStandIn(XServerSession& session) {
  return std::make_unique<TestWindow>(session.displayName(),
                                      TestWindowOptions{.geometry = Rect::ofSize(0, 0, 1100, 200),
                                                        .colour = session.desktopColour(),
                                                        .title = "beneath"});
}

// Over a few captures a blink apart: the screen shows exactly the picture's pixels in the strip's
// rectangle and what lies beneath (a window of the desktop's colour) elsewhere, 40 pixels around
// it included, and both lit pictures in turn.
testing::AssertionResult showsOnlyThePictureAndBeneath(ProgramWindows& program, Rgb beneath) {
  std::set<Frame> seen;
  for (int capture = 0; capture < kCaptures; ++capture) {
    const ScreenImage screen = ScreenImage::capture(program.x, kLooked);
    const PictureComparison shown = program.frames.compare(screen, beneath);
    seen.insert(shown.shown);
    if (!shown.exact()) {
      return testing::AssertionFailure()
             << "capture " << capture
             << ": pixels that are neither the picture nor what lies beneath: " << shown.describe();
    }
    // Around the strip, where a shadow would fall, only what lies beneath.
    int shaded = 0;
    for (int y = 0; y < kLooked.height(); ++y) {
      for (int x = 0; x < kLooked.width(); ++x) {
        if ((x >= 1000 || y >= 50) && !(screen.pixel(x, y) == beneath)) ++shaded;
      }
    }
    if (shaded != 0) {
      return testing::AssertionFailure() << "capture " << capture << ": " << shaded
                                         << " pixels around the strip are not what lies beneath";
    }
    std::this_thread::sleep_for(kBetweenCaptures);
  }
  if (!seen.contains(Frame::A) || !seen.contains(Frame::B)) {
    return testing::AssertionFailure() << "the screen did not show the blinking";
  }
  return testing::AssertionSuccess();
}

// Waits until the compositor owns the screen's selection _NET_WM_CM_S<screen> (or, with `owned`
// false, until nobody does), and until the screen shows it: a compositor draws a background of its
// own where no window is, rather than the root's colour.
testing::AssertionResult waitForCompositing(XServerSession& session, bool owned,
                                            DesktopProgram* compositor) {
  XConnection x(session.displayName());
  const Atom selection = x.atom("_NET_WM_CM_S" + std::to_string(x.screen()));
  if (!waitUntil([&] { return (XGetSelectionOwner(x.display(), selection) != None) == owned; },
                 std::chrono::seconds(5))) {
    return testing::AssertionFailure()
           << (owned ? "the compositor did not take the screen: " : "the screen stayed taken")
           << (compositor ? compositor->process().standardError() : "");
  }
  if (!waitUntil(
          [&] {
            const ScreenImage bare = ScreenImage::capture(x, kBareRoot);
            return (bare.pixel(kBareRoot.left, kBareRoot.top) == session.desktopColour()) != owned;
          },
          std::chrono::seconds(3))) {
    return testing::AssertionFailure()
           << (owned ? "the screen does not look composited" : "the screen still looks composited");
  }
  return testing::AssertionSuccess();
}

// A compositor draws a new window a moment after it is mapped (marco fades it in).
bool waitUntilTheStripIsShown(ProgramWindows& program, Rgb desktop) {
  return waitUntil(
      [&] {
        const Frame shown = program.frames.classify(program.captureStrip(), desktop);
        return shown == Frame::Unlit || shown == Frame::A || shown == Frame::B;
      },
      kSettle);
}

int depthOf(XConnection& x, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(x.display(), window, &attributes) ? attributes.depth : 0;
}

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
        compositor->start(kPicomWithShadows);
        break;
      case Compositor::Marco:
        compositor.reset();
        compositor = startWindowManager(session, {"marco", "--composite", "--replace"}, "marco");
        break;
    }
    ASSERT_TRUE(waitForCompositing(session, true, compositor.get()));
    beneath = desktopStandIn(session);
    program = std::make_unique<RunningProgram>(session);
    ASSERT_TRUE(program->waitForPlacement(kSettle));
    ASSERT_TRUE(waitUntilTheStripIsShown(*program, session.desktopColour()))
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
  EXPECT_TRUE(showsOnlyThePictureAndBeneath(*program, session.desktopColour()));
}

// mutter and marco shadow every opaque window no manager frames, and none of an alpha channel.
TEST_P(CompositingTest, TheStripsWindowHasAnAlphaChannel) {
  EXPECT_EQ(depthOf(program->x, program->strip), kAlphaDepth);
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

// picom with its shadows on, started while the strip runs under openbox, stopped, started again.
class CompositorComesAndGoesTest : public testing::Test {
 protected:
  void SetUp() override {
    beneath = desktopStandIn(session);
    program = std::make_unique<RunningProgram>(session);
    ASSERT_TRUE(program->waitForPlacement(kSettle));
    places = std::make_unique<ShownPlaces>(session.displayName(),
                                           idsOfWindowOwner(program->x, program->strip));
  }
  void TearDown() override {
    places.reset();
    program.reset();
    beneath.reset();
    compositor.reset();
  }

  void startCompositor() {
    compositor = std::make_unique<DesktopProgram>(session);
    compositor->start(kPicomWithShadows);
  }

  // The strip's one window mapped now, once its depth is `depth`.
  testing::AssertionResult stripComesWithDepth(int depth) {
    Window last = None;
    int lastDepth = 0;
    const bool came = waitUntil(
        [&] {
          const std::vector<Window> mapped = places->mappedNow();
          last = mapped.size() == 1 ? mapped.front() : None;
          lastDepth = last == None ? 0 : depthOf(program->x, last);
          return lastDepth == depth;
        },
        kSettle);
    if (came) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the strip's window has depth " << lastDepth << ", not " << depth;
  }

  XServerSession session;
  std::unique_ptr<TestWindow> beneath;
  std::unique_ptr<RunningProgram> program;
  std::unique_ptr<ShownPlaces> places;
  std::unique_ptr<DesktopProgram> compositor;
};

TEST_F(CompositorComesAndGoesTest, TheStripKeepsItsPlacePictureAndBlinkAndNoShadowFalls) {
  const Rgb desktop = session.desktopColour();
  ASSERT_TRUE(stripComesWithDepth(kPlainDepth)) << "no compositor runs yet";
  const struct {
    const char* name;
    bool compositing;
    int depth;
  } steps[] = {
      {"picom started", true, kAlphaDepth},
      {"picom stopped", false, kPlainDepth},
      {"picom started again", true, kAlphaDepth},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.compositing) {
      startCompositor();
    } else {
      compositor.reset();
    }
    // While the screen changes hands, the strip's rows show one of its pictures or, for a
    // moment, what lies beneath; never anything else (a black box, a shadow over them).
    for (const FrameSpan& span : program->watchFrames(kChangeWatched)) {
      EXPECT_TRUE(span.frame != Frame::Mixed)
          << "neither a picture nor what lies beneath for " << span.milliseconds() << " ms";
      if (span.frame == Frame::Desktop) {
        EXPECT_LT(span.milliseconds(), kLongestAbsence.count()) << "the strip was gone";
      }
    }
    ASSERT_TRUE(waitForCompositing(session, step.compositing, compositor.get()));
    EXPECT_TRUE(stripComesWithDepth(step.depth));
    ASSERT_TRUE(waitUntilTheStripIsShown(*program, desktop)) << "the strip is not shown";
    EXPECT_TRUE(showsOnlyThePictureAndBeneath(*program, desktop));
  }
  // Every window of the strip was only ever shown at the strip's place.
  const std::vector<ShownPlaces::Stretch> stretches = places->stretches();
  for (const ShownPlaces::Stretch& stretch : stretches) {
    const Rect& at = stretch.place;
    EXPECT_TRUE(at == kStripPlace) << "window " << stretch.window << " shown at (" << at.left
                                   << ", " << at.top << "), " << at.width() << " x " << at.height();
  }
  EXPECT_GE(stretches.size(), 4U) << "the strip's window was not made anew each time";
  const std::chrono::duration<double, std::milli> unmapped = places->longestAbsence(kStripPlace);
  EXPECT_LT(unmapped.count(), kLongestAbsence.count()) << "no window of the strip was mapped";
  RecordProperty("longest_unmapped_ms", std::to_string(unmapped.count()));
}

// A screen locker's kind of window, override-redirect over the whole screen, up while picom comes
// and goes: each window the strip is made anew in is placed under it before it is mapped.
TEST_F(CompositorComesAndGoesTest, EachNewWindowOfTheStripStaysUnderAScreenLocker) {
  constexpr Rgb kLockerColour{0x90, 0x10, 0x10};
  const XConnection x(session.displayName());
  TestWindow locker(session.displayName(),
                    {.geometry = Rect::ofSize(0, 0, x.screenWidth(), x.screenHeight()),
                     .colour = kLockerColour,
                     .title = "locker",
                     .overrideRedirect = true});
  const auto onlyTheLockerShows = [&] {
    const ScreenImage screen = ScreenImage::capture(program->x, kLooked);
    for (int row = 0; row < kLooked.height(); ++row) {
      for (int column = 0; column < kLooked.width(); ++column) {
        if (!(screen.pixel(column, row) == kLockerColour)) return false;
      }
    }
    return true;
  };
  ASSERT_TRUE(waitUntil(onlyTheLockerShows, kSettle)) << "the locker does not cover the strip";
  const StackingWatch stacking(session.displayName());
  for (const bool compositing : {true, false}) {
    SCOPED_TRACE(compositing ? "picom started" : "picom stopped");
    if (compositing) {
      startCompositor();
    } else {
      compositor.reset();
    }
    EXPECT_TRUE(stripComesWithDepth(compositing ? kAlphaDepth : kPlainDepth));
    const auto end = Clock::now() + kChangeWatched;
    while (Clock::now() < end) {
      ASSERT_TRUE(onlyTheLockerShows()) << "the strip shows over the locker";
      std::this_thread::sleep_for(kBetweenCaptures / 4);
    }
  }
  const std::vector<ShownPlaces::Stretch> stretches = places->stretches();
  EXPECT_GE(stretches.size(), 3U) << "the strip's window was not made anew each time";
  for (const ShownPlaces::Stretch& stretch : stretches) {
    const auto above = stacking.spansAbove(stretch.window, locker.id(), true);
    EXPECT_TRUE(above.empty()) << "window " << stretch.window << " went over the locker";
  }
}

}  // namespace
}  // namespace lightstring::e2e
