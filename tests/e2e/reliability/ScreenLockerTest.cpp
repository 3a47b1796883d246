// A screen locker stays above the strip: i3lock, xsecurelock and xscreensaver, and a locker window
// that the unlock unmaps and keeps (as older xscreensavers keep theirs), started while the strip
// blinks or before the program, with openbox, xfwm4, mutter or no window manager at all, and with
// the primary monitor right of the root's corner. The strip keeps itself on top of the windows a
// manager stacks, never of a locker's override-redirect window, not even when another
// always-on-top window over the strip comes up under the locker or over it (xscreensaver and the
// kept window with no manager): on the screen, the locker shows over the whole strip, or that
// window does; in the stacking, change by change, the strip is never above the locker's window.
// Unlocked, the strip is above every managed window again at once.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

#include "CoverReturn.h"
#include "DesktopProgram.h"
#include "RunningProgram.h"
#include "ScreenImage.h"
#include "ShapePrinters.h"
#include "StackingWatch.h"
#include "TestWindow.h"
#include "TwoMonitors.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kSettle = 5s;
constexpr auto kLockerUp = 10s;
// Long enough for several blinks at the start-up speed of 500 ms, each a repaint that applies
// the placement again.
constexpr auto kWatch = 2s;
constexpr auto kBetweenLooks = 100ms;
constexpr auto kUnlocked = 5s;  // for the locker's window to go once it is told to
constexpr int kStripWidth = 1000, kStripHeight = 50;
// Two monitors side by side, the primary one on the right: the strip at (1280, 0).
constexpr int kTwoMonitorsWidth = 2560, kTwoMonitorsHeight = 1080;

enum class Locker { I3lock, Xsecurelock, Xscreensaver, KeptWindow };
enum class Manager { Bare, Openbox, Xfwm4, Mutter };
enum class Order { LockerAfterProgram, LockerBeforeProgram };
enum class Monitors { One, PrimaryOnTheRight };

std::string nameOf(Locker locker) {
  switch (locker) {
    case Locker::I3lock:
      return "I3lock";
    case Locker::Xsecurelock:
      return "Xsecurelock";
    case Locker::Xscreensaver:
      return "Xscreensaver";
    case Locker::KeptWindow:
      return "KeptLockerWindow";
  }
  return "?";
}
std::string nameOf(Manager manager) {
  switch (manager) {
    case Manager::Bare:
      return "WithoutWindowManager";
    case Manager::Openbox:
      return "WithOpenbox";
    case Manager::Xfwm4:
      return "WithXfwm4";
    case Manager::Mutter:
      return "WithMutter";
  }
  return "?";
}

// The colour each locker covers the screen with: i3lock's and the kept window's are ours to
// choose, the other two blank it.
Rgb colourOf(Locker locker) {
  switch (locker) {
    case Locker::I3lock:
      return {0xC0, 0x10, 0x20};
    case Locker::KeptWindow:
      return {0x10, 0x40, 0xC0};
    default:
      return {0, 0, 0};
  }
}

// A part of the strip's place where the screen may show something other than the locker.
struct Besides {
  Rect where;
  std::optional<Rgb> colour;  // what it may show there; none: anything
};

// Every pixel of `place` shows the locker, but where `besides` allows another colour (the program's
// options window, which with no manager, or under xfwm4 and mutter, maps over a locker that was up
// first, as any new window does; another window mapped over the locker); else the first pixel that
// does not.
std::string lockerCovers(XConnection& x, Rect place, Rgb colour,
                         const std::vector<Besides>& besides = {}) {
  const ScreenImage screen = ScreenImage::capture(x, place);
  for (int y = place.top; y < place.bottom; ++y) {
    for (int x0 = place.left; x0 < place.right; ++x0) {
      const Rgb shown = screen.pixel(x0, y);
      if (shown == colour) continue;
      const bool allowed = std::any_of(besides.begin(), besides.end(), [&](const Besides& b) {
        return b.where.contains(x0, y) && (!b.colour || *b.colour == shown);
      });
      if (allowed) continue;
      std::ostringstream where;
      where << "(" << x0 << ", " << y << ") shows " << shown;
      return where.str();
    }
  }
  return {};
}

// The topmost viewable override-redirect child of the root other than `except`: the locker's
// window once it covers the screen.
Window topOverrideRedirectWindow(XConnection& x, Window except) {
  const WindowObserver observer(x);
  const std::vector<Window> order = observer.stackingOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (*it != except && observer.isViewable(*it) && observer.isOverrideRedirect(*it)) return *it;
  }
  return None;
}

// xscreensaver locks for no one but a user: run as root, it runs as nobody.
std::vector<std::string> asUser(std::vector<std::string> command,
                                const std::filesystem::path& home) {
  if (geteuid() != 0) return command;
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) return command;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
    (void)chown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid);
  }
  (void)chown(home.c_str(), nobody->pw_uid, nobody->pw_gid);
  command.insert(command.begin(), {"setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                                   "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"});
  return command;
}

using Param = std::tuple<Locker, Manager, Order, Monitors>;

class ScreenLockerTest : public testing::TestWithParam<Param> {
 protected:
  void SetUp() override {
    const auto [locker, manager, order, monitors] = GetParam();
    const bool twoMonitors = monitors == Monitors::PrimaryOnTheRight;
    session = std::make_unique<XServerSession>(
        XServerOptions{.width = twoMonitors ? kTwoMonitorsWidth : 1280,
                       .height = twoMonitors ? kTwoMonitorsHeight : 1024,
                       .windowManager = manager == Manager::Openbox});
    if (twoMonitors) {
      ASSERT_TRUE(setTwoMonitors(*session, "R"));
      ASSERT_NE(listedMonitors(*session).find("*R"), std::string::npos) << listedMonitors(*session);
    }
    stripPlace = Rect::ofSize(twoMonitors ? kMonitorWidth : 0, 0, kStripWidth, kStripHeight);
    if (manager == Manager::Xfwm4) {
      windowManager = startWindowManager(*session, {"xfwm4", "--compositor=off"}, "xfwm4");
    } else if (manager == Manager::Mutter) {
      windowManager = startWindowManager(*session, {"mutter", "--x11", "--replace"}, "mutter");
    }
    ASSERT_EQ(session->hasWindowManager(), manager != Manager::Bare);
    if (order == Order::LockerAfterProgram) startProgram();
  }
  void TearDown() override {
    program.reset();
    keptLocker.reset();
    lockerProgram.reset();
    windowManager.reset();
    session.reset();
  }

  void startProgram() {
    program = std::make_unique<RunningProgram>(*session);
    ASSERT_TRUE(waitUntil(
        [&] { return program->observer.rootGeometry(program->strip) == stripPlace; }, kSettle))
        << "the strip is at " << program->observer.rootGeometry(program->strip).value_or(Rect{})
        << ", not at " << stripPlace;
  }

  // Starts the locker and waits until it covers the strip's place on the screen.
  void lock() {
    const Locker locker = std::get<Locker>(GetParam());
    if (locker != Locker::KeptWindow) {
      lockerProgram = std::make_unique<DesktopProgram>(
          *session, EnvironmentChanges{{"XSECURELOCK_NO_COMPOSITE", "1"}});
    }
    switch (locker) {
      case Locker::I3lock:
        // -n: in the foreground, so that it is ours to end; -c: one colour over the screen.
        lockerProgram->start({"i3lock", "-n", "-c", "c01020"});
        break;
      case Locker::Xsecurelock:
        // Through the composite overlay it would be above every window anyway: as a plain
        // override-redirect window it meets the strip in the stacking.
        lockerProgram->start({"xsecurelock"});
        break;
      case Locker::Xscreensaver: {
        std::ofstream(lockerProgram->home() / ".xscreensaver")
            << "mode: blank\nlock: True\nsplash: False\nfade: False\nunfade: False\n";
        lockerProgram->start(asUser({"xscreensaver", "-no-splash"}, lockerProgram->home()));
        std::string errors;
        ASSERT_TRUE(waitUntil(
            [&] {
              return lockerProgram->runToEnd({"xscreensaver-command", "-lock"}, &errors);
            },
            kLockerUp))
            << "xscreensaver-command -lock: " << errors << "; "
            << lockerProgram->process().standardError();
        break;
      }
      case Locker::KeptWindow:
        keptLocker = std::make_unique<TestWindow>(
            session->displayName(),
            TestWindowOptions{.geometry = Rect::ofSize(0, 0, session->width(), session->height()),
                              .colour = colourOf(locker),
                              .title = "locker",
                              .overrideRedirect = true});
        break;
    }
    XConnection x(session->displayName());
    std::string uncovered;
    ASSERT_TRUE(waitUntil(
        [&] {
          uncovered = lockerCovers(x, stripPlace, colourOf(locker));
          return uncovered.empty();
        },
        kLockerUp))
        << "the locker never covered the strip's place: " << uncovered << "; "
        << (lockerProgram ? lockerProgram->process().standardError() : "");
  }

  // Ends the locker, or, for the kept window, unmaps it as a screen saver that keeps its window
  // does; true once its window is no longer shown.
  bool unlock(Window lockerWindow) {
    if (keptLocker) {
      XUnmapWindow(program->x.display(), lockerWindow);
      program->x.sync();
    } else {
      lockerProgram.reset();
    }
    return waitUntil([&] { return !program->observer.isViewable(lockerWindow); }, kUnlocked);
  }

  std::unique_ptr<XServerSession> session;
  Rect stripPlace;
  std::unique_ptr<DesktopProgram> windowManager;
  std::unique_ptr<DesktopProgram> lockerProgram;
  std::unique_ptr<TestWindow> keptLocker;
  std::unique_ptr<RunningProgram> program;
};

TEST_P(ScreenLockerTest, LockerStaysAboveTheBlinkingStrip) {
  const auto [locker, manager, order, monitors] = GetParam();
  ASSERT_NO_FATAL_FAILURE(lock());
  XConnection x(session->displayName());
  const Window lockerWindow = topOverrideRedirectWindow(x, program ? program->strip : None);
  ASSERT_NE(lockerWindow, None) << "the locker's window is not an override-redirect one";
  // The stacking, change by change: a locker that raises itself again at once would hide a strip
  // that goes over it from every look at the screen.
  const StackingWatch stacking(session->displayName());
  if (order == Order::LockerBeforeProgram) {
    ASSERT_NO_FATAL_FAILURE(startProgram());
  }
  const WindowObserver& observer = program->observer;

  // A window that asks to be always on top, mapped over the strip's place under the locker (over
  // xscreensaver and the kept window with no manager: i3lock and xsecurelock raise themselves
  // over it), changes the stacking that the strip watches: the strip may go above it only while it
  // lies under the locker.
  const Rect abovePlace = Rect::ofSize(stripPlace.left, 0, 300, 40);
  TestWindow above(session->displayName(),
                   {.geometry = abovePlace, .title = "above", .aboveWhenMapped = true});
  // Activated, as a click on its task bar button would: the manager raises it (none of these over
  // the locker, though with no manager it maps over it).
  program->actions.activate(above.id());
  const Rect options =
      observer.rootGeometry(observer.topLevelOf(program->options)).value_or(Rect{});
  const auto end = std::chrono::steady_clock::now() + kWatch;
  while (std::chrono::steady_clock::now() < end) {
    std::vector<Besides> besides{{options, std::nullopt}};
    if (observer.isAbove(above.id(), lockerWindow)) {
      besides.push_back({abovePlace, above.options().colour});
    }
    const std::string uncovered = lockerCovers(x, stripPlace, colourOf(locker), besides);
    ASSERT_TRUE(uncovered.empty()) << "the strip came over the locker: " << uncovered;
    std::this_thread::sleep_for(kBetweenLooks);
  }
  const Window strip = observer.topLevelOf(program->strip);
  const auto spans = stacking.spansAbove(strip, lockerWindow, /*whileBothMapped=*/true);
  EXPECT_TRUE(spans.empty()) << "the strip went over the locker " << spans.size() << " times, for "
                             << spans.front().milliseconds() << " ms the first";
  EXPECT_TRUE(program->process.isRunning()) << "the program ended under the locker";
  EXPECT_TRUE(!lockerProgram || lockerProgram->process().isRunning())
      << "the locker ended: " << lockerProgram->process().standardError();

  // Unlocked, the strip is over the window mapped meanwhile and every other managed window.
  std::cout << "before the unlock, the window mapped meanwhile is "
            << (observer.isAbove(above.id(), lockerWindow) ? "over" : "under") << " the locker and "
            << (observer.isAbove(above.id(), strip) ? "over" : "under") << " the strip\n";
  ASSERT_TRUE(unlock(lockerWindow)) << "the locker's window stays on the screen";
  const auto unlocked = std::chrono::steady_clock::now();
  const Window managed[] = {above.id(), program->options};
  const bool back = waitUntil(
      [&] {
        return std::all_of(std::begin(managed), std::end(managed),
                           [&](Window w) { return observer.isAbove(strip, w); });
      },
      kUnlocked, 1ms);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - unlocked)
          .count();
  EXPECT_TRUE(back) << "unlocked, the strip stays under a managed window: "
                    << stackingAround(*program, above.id());
  EXPECT_LE(ms, static_cast<double>(kBackAboveLimit.count()))
      << "unlocked, the strip came back over the managed windows late";
  if (keptLocker) {
    EXPECT_TRUE(observer.exists(lockerWindow)) << "the kept locker window is gone";
  }
}

std::string caseName(const testing::TestParamInfo<Param>& info) {
  const auto [locker, manager, order, monitors] = info.param;
  return nameOf(locker) + nameOf(manager) +
         (order == Order::LockerAfterProgram ? "StartedWhileItBlinks" : "UpBeforeItStarts") +
         (monitors == Monitors::PrimaryOnTheRight ? "OnTheRightMonitor" : "");
}

INSTANTIATE_TEST_SUITE_P(Lockers, ScreenLockerTest,
                         testing::Combine(testing::Values(Locker::I3lock, Locker::Xsecurelock,
                                                          Locker::Xscreensaver, Locker::KeptWindow),
                                          testing::Values(Manager::Bare, Manager::Openbox,
                                                          Manager::Xfwm4, Manager::Mutter),
                                          testing::Values(Order::LockerAfterProgram,
                                                          Order::LockerBeforeProgram),
                                          testing::Values(Monitors::One)),
                         caseName);

// The strip at (1280, 0) on the primary monitor, right of the root's corner, and a locker over the
// whole root: the strip is no more above the locker there.
INSTANTIATE_TEST_SUITE_P(LockersOverTwoMonitors, ScreenLockerTest,
                         testing::Combine(testing::Values(Locker::I3lock, Locker::KeptWindow),
                                          testing::Values(Manager::Bare, Manager::Openbox),
                                          testing::Values(Order::LockerAfterProgram,
                                                          Order::LockerBeforeProgram),
                                          testing::Values(Monitors::PrimaryOnTheRight)),
                         caseName);

}  // namespace
}  // namespace lightstring::e2e
