// The strip on each desktop of the table, one manager start per desktop: every promise a user
// relies on, checked from outside, except those the manager's own policy refuses (the table says
// which, and why).
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sstream>
#include <thread>

#include "DesktopSession.h"
#include "DesktopTable.h"
#include "RunningProgram.h"
#include "StackingWatch.h"
#include "StartWatch.h"
#include "TestWindow.h"
#include "Wait.h"

namespace lightstring::e2e {

// A desktop is named by its row in a test's name and messages.
void PrintTo(const Desktop& desktop, std::ostream* out) { *out << desktop.name; }

namespace {

using namespace std::chrono_literals;

constexpr Rect kStripPlace{0, 0, 1000, 50};
constexpr int kDrawnRows = 28;
constexpr int kDrawnColumns = 850;
constexpr auto kPlacementTimeout = 10s;
constexpr auto kPictureTimeout = 5s;
constexpr auto kAfterPlacementWatch = 300ms;
constexpr int kPictureChecks = 3;
constexpr auto kBetweenPictureChecks = 230ms;  // not a multiple of a blink
constexpr auto kClickTimeout = 3s;
constexpr double kBackAboveMilliseconds = 100;
constexpr auto kCoverTimeout = 1s;  // for the manager to put the cover over the strip at all
constexpr int kClearAround = 2;     // a gap point's neighbours are clear this far each way

struct Point {
  int x;
  int y;
};
std::ostream& operator<<(std::ostream& out, Point p) {
  return out << "(" << p.x << ", " << p.y << ")";
}

// Bulb 2's body and a point below bulb 1: bulb 1 stands in the screen's corner, which a manager
// may keep for itself.
constexpr Point kBulb{47, 20};
constexpr Point kBelowTheCornerBulb{16, 30};
constexpr Rect kBeneath{0, 0, 1100, 200};
constexpr Point kOptionsAside{600, 500};

bool clearAround(const PixelMask& outline, int x, int y) {
  for (int dy = -kClearAround; dy <= kClearAround; ++dy) {
    for (int dx = -kClearAround; dx <= kClearAround; ++dx) {
      if (outline.contains(x + dx, y + dy)) return false;
    }
  }
  return true;
}

// A point between two bulbs: clear all round, with the drawing on both sides in its row.
Point gapBetweenBulbs(const PixelMask& outline) {
  for (int y = kDrawnRows / 2; y < kDrawnRows - kClearAround; ++y) {
    for (int x = 100; x < kDrawnColumns - 100; ++x) {
      if (!clearAround(outline, x, y)) continue;
      bool left = false, right = false;
      for (int d = 1; d < 40; ++d) {
        left = left || outline.contains(x - d, y);
        right = right || outline.contains(x + d, y);
      }
      if (left && right) return {x, y};
    }
  }
  ADD_FAILURE() << "the picture has no gap between bulbs";
  return {0, 0};
}

// The smallest rectangle that holds every pixel of `mask`.
Rect extentsOf(const PixelMask& mask) {
  int left = mask.width(), top = mask.height(), right = 0, bottom = 0;
  for (int y = 0; y < mask.height(); ++y) {
    for (int x = 0; x < mask.width(); ++x) {
      if (!mask.contains(x, y)) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x + 1);
      bottom = std::max(bottom, y + 1);
    }
  }
  return right > left ? Rect{left, top, right - left, bottom - top} : Rect{};
}

class DesktopTest : public testing::TestWithParam<Desktop> {
 protected:
  void SetUp() override {
    started_ = std::chrono::steady_clock::now();
    for (const LeftOut& out : GetParam().leftOut) {
      std::cout << "left out: " << nameOf(out.promise) << ": " << out.reason << "\n";
    }
    desktop_ = std::make_unique<DesktopSession>(GetParam());
    // What lies beneath the strip, in the desktop's colour: a compositor paints no root colour
    // of ours, and the window tells where clicks land. A desktop window, as a file manager's
    // is: kept at the bottom, neither framed nor tiled.
    beneath_ = std::make_unique<TestWindow>(session().displayName(),
                                            TestWindowOptions{.geometry = kBeneath,
                                                              .colour = session().desktopColour(),
                                                              .title = "beneath",
                                                              .windowType = "DESKTOP"});
    stacking_ = std::make_unique<StackingWatch>(session().displayName());
    start_ = std::make_unique<StartWatch>(session().displayName(), "lightstring", kStripPlace,
                                          extentsOf(LightStringFrames().outline()));
    program_ = std::make_unique<RunningProgram>(session());
    moveTheOptionsWindowAside();
  }
  void TearDown() override {
    program_.reset();
    start_.reset();
    stacking_.reset();
    beneath_.reset();
    desktop_.reset();
    std::cout << GetParam().name << ": "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count()
              << " s from the manager's start to its end\n";
  }

  XServerSession& session() { return desktop_->server(); }
  // Wherever the manager placed it, the options window is moved out from under the strip, as a
  // user would move it, so that what lies beneath the strip is the test's window alone.
  void moveTheOptionsWindowAside();
  RunningProgram& program() { return *program_; }
  TestWindow& beneath() { return *beneath_; }

  void checkPlaceAndShape();
  void checkShownOnlyInPlace();
  void checkScreenPixels();
  void checkOffTheTaskBar();
  void checkNeverActiveOrFocused(const char* when);
  void checkClickReachesBeneath(Point point);
  void checkBulbClickStaysWithTheStrip();
  void checkAboveTopMost();
  void checkBackAbove(const char* how, TestWindow& cover,
                      std::chrono::steady_clock::time_point since);

 private:
  std::chrono::steady_clock::time_point started_;
  std::unique_ptr<DesktopSession> desktop_;
  std::unique_ptr<TestWindow> beneath_;
  std::unique_ptr<StackingWatch> stacking_;
  std::unique_ptr<StartWatch> start_;
  std::unique_ptr<RunningProgram> program_;

 protected:
  StackingWatch& stacking() { return *stacking_; }
};

void DesktopTest::moveTheOptionsWindowAside() {
  const Window options = program().options;
  ASSERT_NE(options, None) << "the options window never appeared";
  const auto size = program().observer.rootGeometry(options).value_or(Rect{0, 0, 120, 120});
  const Rect aside{kOptionsAside.x, kOptionsAside.y, size.width, size.height};
  // Some managers honour only the pager's request, some only the plain one.
  program().actions.moveResize(options, aside, MoveMethod::NetMoveResize);
  program().actions.moveResize(options, aside, MoveMethod::XMoveResize);
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto at = program().observer.rootGeometry(options);
        return at && at->y >= kBeneath.bottom();
      },
      kClickTimeout))
      << "the options window stays at "
      << program().observer.rootGeometry(options).value_or(Rect{});
}

void DesktopTest::checkPlaceAndShape() {
  EXPECT_TRUE(program().waitForPlacement(kPlacementTimeout))
      << "the strip is at " << program().observer.rootGeometry(program().strip).value_or(Rect{});
  const PixelMask bounding = program().observer.shapeMask(program().strip, ShapeKind::Bounding);
  const PixelMask input = program().observer.shapeMask(program().strip, ShapeKind::Input);
  EXPECT_EQ(bounding.count(), 6236);
  EXPECT_EQ(bounding, program().frames.outline());
  EXPECT_EQ(input.minus(input.minus(bounding)), program().frames.outline())
      << "what takes clicks (the input shape within the bounding one)";
}

// Looked at about a thousand times a second from before the program started until a moment
// after it was placed: a window shown elsewhere for a millisecond is caught often, not always.
void DesktopTest::checkShownOnlyInPlace() {
  std::this_thread::sleep_for(kAfterPlacementWatch);
  const StartWatch::Report report = start_->stop();
  std::cout << "start watch: " << report.looks << " looks in " << report.lookedForMs << " ms, "
            << report.viewableLooks << " of them viewable, " << report.strays.size() << " astray\n";
  EXPECT_GT(report.viewableLooks, 0) << "the watch never saw the strip";
  if (!report.strays.empty()) {
    const StartWatch::Stray& first = report.strays.front();
    const StartWatch::Stray& last = report.strays.back();
    ADD_FAILURE() << report.strays.size() << " looks found the strip astray, the first "
                  << first.millisecondsAfterFirstMap << " ms after its first map at "
                  << first.geometry << " shaped " << first.shapeExtents << ", the last "
                  << last.millisecondsAfterFirstMap << " ms after it at " << last.geometry
                  << " shaped " << last.shapeExtents;
  }
}

void DesktopTest::checkScreenPixels() {
  const LightStringFrames& frames = program().frames;
  const Rgb desktop = session().desktopColour();
  std::string verdict;
  const auto capture = [&] {
    const PictureComparison shown =
        frames.compare(ScreenImage::capture(program().x, kStripPlace), desktop);
    verdict = shown.describe();
    return shown.exact();
  };
  // The first picture may take a moment to reach a composited screen; from then on every
  // capture must show it exactly.
  ASSERT_TRUE(waitUntil(capture, kPictureTimeout)) << verdict;
  for (int check = 1; check < kPictureChecks; ++check) {
    std::this_thread::sleep_for(kBetweenPictureChecks);
    EXPECT_TRUE(capture()) << "capture " << check << ": " << verdict;
  }
}

void DesktopTest::checkOffTheTaskBar() {
  const WindowObserver& observer = program().observer;
  const bool skipped = observer.hasNetWmState(program().strip, "_NET_WM_STATE_SKIP_TASKBAR");
  const auto types = observer.atomNames(program().strip, "_NET_WM_WINDOW_TYPE");
  // Task bars list only normal windows and dialogs.
  const bool leftOutByType = !types.empty() && types.front() != "_NET_WM_WINDOW_TYPE_NORMAL" &&
                             types.front() != "_NET_WM_WINDOW_TYPE_DIALOG";
  EXPECT_TRUE(skipped || leftOutByType)
      << "no _NET_WM_STATE_SKIP_TASKBAR kept by the manager, window type "
      << (types.empty() ? "none" : types.front());
}

void DesktopTest::checkNeverActiveOrFocused(const char* when) {
  SCOPED_TRACE(when);
  const WindowObserver& observer = program().observer;
  const Window strip = program().strip;
  EXPECT_FALSE(observer.focusIsWithin(strip)) << "the strip has the input focus";
  const Window active = observer.activeWindow().value_or(None);
  EXPECT_TRUE(active == None || observer.topLevelOf(active) != observer.topLevelOf(strip))
      << "the strip is the active window";
}

void DesktopTest::checkClickReachesBeneath(Point point) {
  SCOPED_TRACE(testing::Message() << "a click at " << point);
  beneath().clearLog();
  program().input.click(point.x, point.y);
  EXPECT_TRUE(beneath().waitFor(
      [&](const TestWindowLog& log) {
        return !log.buttonPresses.empty() && log.buttonPresses.back().rootX == point.x &&
               log.buttonPresses.back().rootY == point.y;
      },
      kClickTimeout))
      << "did not reach the window beneath";
}

void DesktopTest::checkBulbClickStaysWithTheStrip() {
  const Point later{kBulb.x, kDrawnRows + 2};  // below the drawing: must reach the window beneath
  ASSERT_TRUE(program().frames.outline().contains(kBulb.x, kBulb.y));
  beneath().clearLog();
  program().input.click(kBulb.x, kBulb.y);
  // Events arrive in the order the server makes them: once the later click has arrived, the
  // bulb's click would have too.
  ASSERT_TRUE(clickUntilAPressArrives(program().input, beneath(), later.x, later.y, kClickTimeout))
      << "the click below the drawing did not reach the window beneath";
  // A repeated later click that was only slow may arrive twice; none may be the bulb's.
  for (const TestWindowLog::Button& press : beneath().log().buttonPresses) {
    EXPECT_TRUE(press.rootX == later.x && press.rootY == later.y)
        << "a click on a bulb reached the window beneath, at " << press.rootX << ", "
        << press.rootY;
  }
  checkNeverActiveOrFocused("after a click on a bulb");
}

// Every stretch in which the cover was above the strip since `since` must have ended within
// the limit; a manager that never puts the cover over the strip keeps the promise as well.
void DesktopTest::checkBackAbove(const char* how, TestWindow& cover,
                                 std::chrono::steady_clock::time_point since) {
  SCOPED_TRACE(how);
  const WindowObserver& observer = program().observer;
  const auto coverSpans = [&] {
    std::vector<StackingWatch::Span> spans;
    for (const auto& span : stacking().spansAbove(observer.topLevelOf(cover.id()),
                                                  observer.topLevelOf(program().strip))) {
      if (span.end >= since) spans.push_back(span);
    }
    return spans;
  };
  // Give the manager time to raise the cover, then the strip time to come back.
  waitUntil([&] { return !coverSpans().empty(); }, kCoverTimeout, 1ms);
  waitUntil([&] { return observer.isAbove(program().strip, cover.id()); }, kCoverTimeout);
  const auto spans = coverSpans();
  if (spans.empty()) std::cout << how << ": the manager never put the cover over the strip\n";
  for (const auto& span : spans) {
    EXPECT_LE(span.milliseconds(), kBackAboveMilliseconds)
        << "the cover stayed above the strip" << (span.lasting ? " (and still is)" : "");
  }
  EXPECT_TRUE(observer.isAbove(program().strip, cover.id())) << "the strip is not above the cover";
}

void DesktopTest::checkAboveTopMost() {
  auto since = std::chrono::steady_clock::now();
  TestWindow cover(session().displayName(),
                   {.geometry = {0, 0, 300, 40}, .title = "cover", .aboveWhenMapped = true});
  checkBackAbove("a new always-on-top window", cover, since);
  since = std::chrono::steady_clock::now();
  program().actions.raise(cover.id());
  checkBackAbove("raised", cover, since);
  since = std::chrono::steady_clock::now();
  program().actions.activate(cover.id());
  checkBackAbove("activated", cover, since);
  checkNeverActiveOrFocused("after another always-on-top window was activated");
}

TEST_P(DesktopTest, StripKeepsItsPromises) {
  const Desktop& desktop = GetParam();
  const PixelMask& outline = program().frames.outline();
  // In this order: the clicks come after the looks, and a bulb's click after the other clicks.
  const std::pair<Promise, std::function<void()>> checks[] = {
      {Promise::PlaceAndShape, [&] { checkPlaceAndShape(); }},
      {Promise::ShownOnlyInPlace, [&] { checkShownOnlyInPlace(); }},
      {Promise::ScreenPixels, [&] { checkScreenPixels(); }},
      {Promise::OffTheTaskBar, [&] { checkOffTheTaskBar(); }},
      {Promise::NeverActiveOrFocused, [&] { checkNeverActiveOrFocused("once placed"); }},
      {Promise::ClicksThroughGaps,
       [&] {
         for (const Point point : {gapBetweenBulbs(outline), Point{kBulb.x, kDrawnRows + 2},
                                   Point{500, kStripPlace.height - 1}, Point{900, 10},
                                   Point{kStripPlace.width - 1, kStripPlace.height - 1}}) {
           checkClickReachesBeneath(point);
         }
       }},
      {Promise::ClickInTheCorner, [&] { checkClickReachesBeneath(kBelowTheCornerBulb); }},
      {Promise::NeverActiveOrFocused, [&] { checkBulbClickStaysWithTheStrip(); }},
      {Promise::AboveTopMost, [&] { checkAboveTopMost(); }},
  };
  for (const auto& [promise, check] : checks) {
    if (!desktop.promises(promise)) continue;
    SCOPED_TRACE(nameOf(promise));
    check();
  }
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopTest, testing::ValuesIn(desktops()),
                         [](const testing::TestParamInfo<Desktop>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
}  // namespace lightstring::e2e
