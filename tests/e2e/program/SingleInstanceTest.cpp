// One program a display: a later start asks the running one to show its options window, in front,
// and ends without a window of its own; two starts at once leave one program; one that was killed
// leaves nothing that stops the next.
#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <vector>

#include "BlinkReport.h"
#include "NewWindowsMapped.h"
#include "OptionsClicks.h"
#include "RunningProgram.h"
#include "ScreenImage.h"
#include "TestWindow.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kEndTimeout = 10s;
constexpr auto kWatch = 2500ms;
constexpr auto kRepaint = 200ms;
// The slider and the speed's name, in the options window's client area.
constexpr Rect kSpeedShown = Rect::ofSize(8, 24, 105, 56);

// `part` of a client area, given in the client's coordinates, in root coordinates.
Rect at(const Rect& client, const Rect& part) {
  return Rect::ofSize(client.left + part.left, client.top + part.top, part.width(), part.height());
}

// A start that finds the program running: it ends soon, with status 0 and nothing printed.
testing::AssertionResult endsAsALaterStart(ChildProcess& later) {
  const auto status = later.waitForExit(kEndTimeout);
  if (!status) return testing::AssertionFailure() << "the later start still runs";
  const std::string printed = later.standardOutput() + later.standardError();
  if (!status->exitedWith(0) || !printed.empty()) {
    return testing::AssertionFailure()
           << "the later start ended with " << *status << ": " << printed;
  }
  return testing::AssertionSuccess();
}

class SingleInstanceTest : public testing::Test {
 protected:
  void SetUp() override {
    first = std::make_unique<RunningProgram>(session);
    ASSERT_NE(first->options, None);
    ASSERT_TRUE(first->waitForPlacement(5s));
    const auto client = first->waitForActiveOptions(5s);
    ASSERT_TRUE(client);
    optionsClient = *client;
  }

  std::vector<Window> strips() { return first->observer.findClients({.title = "lightstring"}); }

  XServerSession session;
  std::unique_ptr<RunningProgram> first;
  Rect optionsClient;
};

TEST_F(SingleInstanceTest, ALaterStartBringsTheOptionsWindowToTheFrontAndEndsWithNothingShown) {
  // A window of another program over the options window, and active: the later start must bring
  // the options window back above it.
  TestWindow cover(session.displayName(),
                   {.geometry = optionsClient, .title = "cover", .decorated = true});
  first->actions.activate(cover.id());
  ASSERT_TRUE(waitUntil(
      [&] {
        return first->observer.activeWindow() == cover.id() &&
               first->observer.isAbove(cover.id(), first->options);
      },
      5s))
      << "the cover did not come above the options window";

  NewWindowsMapped mapped(session.displayName());
  ChildProcess later = startProgram(session);
  EXPECT_TRUE(endsAsALaterStart(later));
  EXPECT_TRUE(mapped.read().empty()) << "the later start showed a window";

  EXPECT_TRUE(waitUntil(
      [&] {
        return first->observer.activeWindow() == first->options &&
               first->observer.isAbove(first->options, cover.id());
      },
      5s))
      << "the options window is not the active window above the cover";
  EXPECT_TRUE(first->process.isRunning());
  EXPECT_EQ(strips().size(), 1u);
}

TEST_F(SingleInstanceTest, ALaterStartBringsBackAMinimisedOptionsWindow) {
  first->actions.iconify(first->options);
  ASSERT_TRUE(waitUntil(
      [&] {
        return first->observer.wmState(first->options) == IconicState &&
               !first->observer.isViewable(first->options);
      },
      5s))
      << "the window manager did not minimise the options window";

  ChildProcess later = startProgram(session);
  EXPECT_TRUE(endsAsALaterStart(later));
  EXPECT_TRUE(waitUntil(
      [&] {
        return first->observer.isViewable(first->options) &&
               first->observer.activeWindow() == first->options;
      },
      5s))
      << "the options window is not back on the screen and active";
}

TEST_F(SingleInstanceTest, ALaterStartShowsAClosedOptionsWindowAgainAtTheSpeedThatBlinks) {
  const Rect speedShown = at(optionsClient, kSpeedShown);
  // The slider draws its ticks in another colour under the pointer: the pointer is moved off the
  // window, and the slider given a moment to repaint.
  const auto captureAway = [&](const Rect& area) {
    first->input.moveTo(session.width() - 1, session.height() - 1);
    std::this_thread::sleep_for(kRepaint);
    return ScreenImage::capture(first->x, area);
  };
  const ScreenImage atStartUp = captureAway(speedShown);
  ASSERT_TRUE(applyTheFastestSpeed(*first, 5s));
  const ScreenImage atFastest = captureAway(speedShown);
  first->actions.requestClose(first->options);
  ASSERT_TRUE(first->observer.waitUntilGone(first->options, 5s));

  ChildProcess later = startProgram(session);
  EXPECT_TRUE(endsAsALaterStart(later));
  const auto options =
      first->observer.waitForClient({.pid = first->process.pid(), .title = "Options"}, 5s);
  ASSERT_TRUE(options) << "no options window came back";
  first->options = *options;
  const auto client = first->waitForActiveOptions(5s);
  ASSERT_TRUE(client) << "the options window that came back is not active";

  // The same slider and name as when "Very Fast" was applied, not those of the start-up.
  const Rect shownAgain = at(*client, kSpeedShown);
  const auto sameAs = [&](const ScreenImage& expected) {
    const ScreenImage now = captureAway(shownAgain);
    for (int y = 0; y < shownAgain.height(); ++y) {
      for (int x = 0; x < shownAgain.width(); ++x) {
        if (now.pixel(shownAgain.left + x, shownAgain.top + y) !=
            expected.pixel(speedShown.left + x, speedShown.top + y)) {
          return false;
        }
      }
    }
    return true;
  };
  ASSERT_FALSE(sameAs(atStartUp) && sameAs(atFastest)) << "the two speeds look alike";
  EXPECT_TRUE(waitUntil([&] { return sameAs(atFastest); }, 3s))
      << "the options window does not show the speed that blinks";
  EXPECT_FALSE(sameAs(atStartUp));

  // "Apply" there keeps the speed that runs.
  OptionsClicks clicks(first->input, *client);
  clicks.apply();
  EXPECT_TRUE(blinksEvery(100, *first, kWatch));
  EXPECT_EQ(strips().size(), 1u);
}

TEST_F(SingleInstanceTest, AfterTheProgramIsKilledTheNextStartRuns) {
  first->process.sendSignal(SIGKILL);
  const auto killed = first->process.waitForExit(kEndTimeout);
  ASSERT_TRUE(killed && killed->killedBy(SIGKILL));
  ASSERT_TRUE(first->observer.waitUntilGone(first->strip, 5s));

  RunningProgram next(session);
  EXPECT_TRUE(next.waitForPlacement(5s));
  EXPECT_NE(next.options, None);
  EXPECT_TRUE(next.process.isRunning());
}

// Started at the same moment, a few times over: one runs, the other asks it and ends.
TEST(SingleInstanceRaceTest, TwoStartsAtOnceLeaveOneProgram) {
  constexpr int kRounds = 4;
  XServerSession session;
  XConnection x(session.displayName());
  WindowObserver observer(x);
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    std::vector<ChildProcess> started;
    started.push_back(startProgram(session));
    started.push_back(startProgram(session));
    std::optional<std::size_t> ended;
    ASSERT_TRUE(waitUntil(
        [&] {
          for (std::size_t i = 0; i < started.size(); ++i) {
            if (!started[i].isRunning()) ended = i;
          }
          return ended.has_value();
        },
        20s))
        << "both still run";
    EXPECT_TRUE(endsAsALaterStart(started[*ended]));
    ChildProcess& running = started[1 - *ended];
    const auto strip = observer.waitForClient({.pid = running.pid(), .title = "lightstring"}, 20s);
    EXPECT_TRUE(strip) << "the program that kept running shows no strip";
    EXPECT_TRUE(
        waitUntil([&] { return observer.findClients({.title = "Options"}).size() == 1; }, 5s));
    EXPECT_EQ(observer.findClients({.title = "lightstring"}).size(), 1u);
    EXPECT_TRUE(running.isRunning());
    const auto status = running.terminate();
    EXPECT_TRUE(status && status->exitedWith(0)) << running.standardError();
  }
}

}  // namespace
}  // namespace lightstring::e2e
