// A screen locker stays above the strip: i3lock, xsecurelock and xscreensaver, started while the
// strip blinks or before the program, with openbox, xfwm4, mutter or no window manager at all.
// The strip keeps itself on top of the windows a manager stacks, never of a locker's
// override-redirect window, not even when another always-on-top window comes up under or (xfwm4,
// mutter) over the locker: on the screen, the locker shows over the whole strip; in the stacking,
// change by change, the strip is never above the locker's window.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

#include "DesktopProgram.h"
#include "RunningProgram.h"
#include "ScreenImage.h"
#include "ShapePrinters.h"
#include "StackingWatch.h"
#include "TestWindow.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

using namespace std::chrono_literals;

constexpr Rect kStripPlace = Rect::ofSize(0, 0, 1000, 50);
constexpr auto kSettle = 5s;
constexpr auto kLockerUp = 10s;
// Long enough for several blinks at the start-up speed of 500 ms, each a repaint that applies
// the placement again.
constexpr auto kWatch = 2s;
constexpr auto kBetweenLooks = 100ms;

enum class Locker { I3lock, Xsecurelock, Xscreensaver };
enum class Manager { Bare, Openbox, Xfwm4, Mutter };
enum class Order { LockerAfterProgram, LockerBeforeProgram };

std::string nameOf(Locker locker) {
  switch (locker) {
    case Locker::I3lock:
      return "I3lock";
    case Locker::Xsecurelock:
      return "Xsecurelock";
    case Locker::Xscreensaver:
      return "Xscreensaver";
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

// The colour each locker covers the screen with: i3lock's is ours to choose, the other two
// blank it.
Rgb colourOf(Locker locker) {
  return locker == Locker::I3lock ? Rgb{0xC0, 0x10, 0x20} : Rgb{0, 0, 0};
}

// Every pixel of the strip's place shows the locker, but where the program's options window lies
// (`besides`: with no manager, or under xfwm4 and mutter, it maps over a locker that was up
// first, as any new window does); else the first that does not.
std::string lockerCovers(XConnection& x, Rgb colour, Rect besides = {}) {
  const ScreenImage screen = ScreenImage::capture(x, kStripPlace);
  for (int y = 0; y < kStripPlace.height(); ++y) {
    for (int x0 = 0; x0 < kStripPlace.width(); ++x0) {
      if (!besides.contains(x0, y) && !(screen.pixel(x0, y) == colour)) {
        std::ostringstream where;
        where << "(" << x0 << ", " << y << ") shows " << screen.pixel(x0, y);
        return where.str();
      }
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

using Param = std::tuple<Locker, Manager, Order>;

class ScreenLockerTest : public testing::TestWithParam<Param> {
 protected:
  void SetUp() override {
    const auto [locker, manager, order] = GetParam();
    session = std::make_unique<XServerSession>(
        XServerOptions{.windowManager = manager == Manager::Openbox});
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
    lockerProgram.reset();
    windowManager.reset();
    session.reset();
  }

  void startProgram() {
    program = std::make_unique<RunningProgram>(*session);
    ASSERT_TRUE(program->waitForPlacement(kSettle))
        << program->observer.rootGeometry(program->strip).value_or(Rect{});
  }

  // Starts the locker and waits until it covers the strip's place on the screen.
  void lock() {
    const Locker locker = std::get<Locker>(GetParam());
    lockerProgram = std::make_unique<DesktopProgram>(
        *session, EnvironmentChanges{{"XSECURELOCK_NO_COMPOSITE", "1"}});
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
    }
    XConnection x(session->displayName());
    std::string uncovered;
    ASSERT_TRUE(waitUntil(
        [&] {
          uncovered = lockerCovers(x, colourOf(locker));
          return uncovered.empty();
        },
        kLockerUp))
        << "the locker never covered the strip's place: " << uncovered << "; "
        << lockerProgram->process().standardError();
  }

  std::unique_ptr<XServerSession> session;
  std::unique_ptr<DesktopProgram> windowManager;
  std::unique_ptr<DesktopProgram> lockerProgram;
  std::unique_ptr<RunningProgram> program;
};

TEST_P(ScreenLockerTest, LockerStaysAboveTheBlinkingStrip) {
  const auto [locker, manager, order] = GetParam();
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

  // A window that asks to be always on top, mapped under the locker (over it, under xfwm4 and
  // mutter), changes the stacking that the strip watches: the strip may go above it, never above
  // the locker. It lies below the strip's place, so that the screen shows what the strip does.
  TestWindow above(
      session->displayName(),
      {.geometry = Rect::ofSize(0, 100, 300, 40), .title = "above", .aboveWhenMapped = true});
  const Rect options =
      program->observer.rootGeometry(program->observer.topLevelOf(program->options))
          .value_or(Rect{});
  const auto end = std::chrono::steady_clock::now() + kWatch;
  while (std::chrono::steady_clock::now() < end) {
    const std::string uncovered = lockerCovers(x, colourOf(locker), options);
    ASSERT_TRUE(uncovered.empty()) << "the strip came over the locker: " << uncovered;
    std::this_thread::sleep_for(kBetweenLooks);
  }
  const auto spans = stacking.spansAbove(program->observer.topLevelOf(program->strip), lockerWindow,
                                         /*whileBothMapped=*/true);
  EXPECT_TRUE(spans.empty()) << "the strip went over the locker " << spans.size() << " times, for "
                             << spans.front().milliseconds() << " ms the first";
  EXPECT_TRUE(program->process.isRunning()) << "the program ended under the locker";
  EXPECT_TRUE(lockerProgram->process().isRunning())
      << "the locker ended: " << lockerProgram->process().standardError();
}

std::string caseName(const testing::TestParamInfo<Param>& info) {
  const auto [locker, manager, order] = info.param;
  return nameOf(locker) + nameOf(manager) +
         (order == Order::LockerAfterProgram ? "StartedWhileItBlinks" : "UpBeforeItStarts");
}

INSTANTIATE_TEST_SUITE_P(
    Lockers, ScreenLockerTest,
    testing::Combine(testing::Values(Locker::I3lock, Locker::Xsecurelock, Locker::Xscreensaver),
                     testing::Values(Manager::Bare, Manager::Openbox, Manager::Xfwm4,
                                     Manager::Mutter),
                     testing::Values(Order::LockerAfterProgram, Order::LockerBeforeProgram)),
    caseName);

}  // namespace
}  // namespace lightstring::e2e
