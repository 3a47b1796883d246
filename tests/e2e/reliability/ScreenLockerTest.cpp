// A screen locker started while the strip blinks stays above it, with a window manager and without
// one: the strip keeps itself on top of the windows the manager stacks, never of a locker's
// override-redirect window, not even when another always-on-top window comes up under the locker.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "RunningProgram.h"
#include "ScreenImage.h"
#include "ShapePrinters.h"
#include "StackingWatch.h"
#include "TestWindow.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

using namespace std::chrono_literals;

constexpr Rgb kLockerColour{0xC0, 0x10, 0x20};
constexpr const char* kLockerColourArgument = "c01020";
constexpr Rect kStripPlace = Rect::ofSize(0, 0, 1000, 50);
constexpr auto kSettle = 5s;
constexpr auto kLockerUp = 10s;
// Long enough for several blinks at the start-up speed of 500 ms, each a repaint that applies
// the placement again.
constexpr auto kWatch = 2s;
constexpr auto kBetweenLooks = 100ms;

// Every pixel of the strip's place shows the locker; else the first that does not.
std::string lockerCovers(XConnection& x) {
  const ScreenImage screen = ScreenImage::capture(x, kStripPlace);
  for (int y = 0; y < kStripPlace.height(); ++y) {
    for (int x0 = 0; x0 < kStripPlace.width(); ++x0) {
      if (!(screen.pixel(x0, y) == kLockerColour)) {
        std::ostringstream where;
        where << "(" << x0 << ", " << y << ") shows " << screen.pixel(x0, y);
        return where.str();
      }
    }
  }
  return {};
}

// The topmost viewable override-redirect child of the root: the locker's window once it covers
// the screen.
Window topOverrideRedirectWindow(XConnection& x) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x.display(), DefaultRootWindow(x.display()), &root, &parent, &children, &count)) {
    return None;
  }
  Window found = None;
  for (unsigned i = count; i-- > 0 && found == None;) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(x.display(), children[i], &attributes) &&
        attributes.map_state == IsViewable && attributes.override_redirect) {
      found = children[i];
    }
  }
  if (children) XFree(children);
  return found;
}

class ScreenLockerTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (std::string(LIGHTSTRING_I3LOCK).ends_with("NOTFOUND")) {
      FAIL() << "i3lock is not installed (Debian package i3lock)";
    }
    session = std::make_unique<XServerSession>(XServerOptions{.windowManager = GetParam()});
    program = std::make_unique<RunningProgram>(*session);
    ASSERT_TRUE(program->waitForPlacement(kSettle))
        << program->observer.rootGeometry(program->strip).value_or(Rect{});
  }
  void TearDown() override {
    program.reset();
    session.reset();
  }

  std::unique_ptr<XServerSession> session;
  std::unique_ptr<RunningProgram> program;
};

TEST_P(ScreenLockerTest, LockerStaysAboveTheBlinkingStrip) {
  // -n: in the foreground, so that it is ours to end; -c: one colour over the whole screen.
  ChildProcess locker =
      session->launchProgram(LIGHTSTRING_I3LOCK, {"-n", "-c", kLockerColourArgument});
  std::string uncovered;
  ASSERT_TRUE(waitUntil(
      [&] {
        uncovered = lockerCovers(program->x);
        return uncovered.empty();
      },
      kLockerUp))
      << "the locker never covered the strip: " << uncovered << "; " << locker.standardError();

  const Window lockerWindow = topOverrideRedirectWindow(program->x);
  ASSERT_NE(lockerWindow, None) << "the locker's window is not an override-redirect one";
  // The stacking, change by change: a locker that raises itself again at once would hide a strip
  // that goes over it from every look at the screen.
  const StackingWatch stacking(session->displayName());

  // A window that asks to be always on top, mapped under the locker, changes the stacking that
  // the strip watches: the strip may go above it, never above the locker.
  TestWindow above(
      session->displayName(),
      {.geometry = Rect::ofSize(0, 0, 300, 40), .title = "above", .aboveWhenMapped = true});
  const auto end = std::chrono::steady_clock::now() + kWatch;
  while (std::chrono::steady_clock::now() < end) {
    uncovered = lockerCovers(program->x);
    ASSERT_TRUE(uncovered.empty()) << "the strip came over the locker: " << uncovered;
    std::this_thread::sleep_for(kBetweenLooks);
  }
  const auto spans =
      stacking.spansAbove(program->observer.topLevelOf(program->strip), lockerWindow);
  EXPECT_TRUE(spans.empty()) << "the strip went over the locker " << spans.size() << " times, for "
                             << spans.front().milliseconds() << " ms the first";
  EXPECT_TRUE(program->process.isRunning()) << "the program ended under the locker";
  EXPECT_TRUE(locker.isRunning()) << "the locker ended: " << locker.standardError();
  locker.terminate();
}

INSTANTIATE_TEST_SUITE_P(WindowManager, ScreenLockerTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& param) {
                           return param.param ? "WithOpenbox" : "WithoutWindowManager";
                         });

}  // namespace
}  // namespace lightstring::e2e
