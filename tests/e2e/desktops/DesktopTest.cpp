// The strip on each desktop of the table, one manager start per desktop: every promise a user
// relies on, checked from outside, except those the manager's own policy refuses (the table says
// which, and why).
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include "CoverReturn.h"
#include "DesktopSession.h"
#include "DesktopTable.h"
#include "RunningProgram.h"
#include "ShapePrinters.h"
#include "StackingWatch.h"
#include "StartWatch.h"
#include "TestWindow.h"
#include "Wait.h"

namespace lightstring::e2e {

// A desktop is named by its row in a test's name and messages.
void PrintTo(const Desktop& desktop, std::ostream* out) { *out << desktop.name; }

namespace {

using namespace std::chrono_literals;

constexpr Rect kStripPlace = Rect::ofSize(0, 0, 1000, 50);
constexpr int kDrawnRows = 28;
constexpr int kDrawnColumns = 850;
constexpr auto kPlacementTimeout = 10s;
constexpr auto kPictureTimeout = 5s;
constexpr auto kAfterPlacementWatch = 300ms;
constexpr int kPictureChecks = 3;
constexpr auto kBetweenPictureChecks = 230ms;  // not a multiple of a blink
constexpr auto kClickTimeout = 3s;
constexpr auto kUnmapTimeout = 1s;
constexpr int kClearAround = 2;  // a gap point's neighbours are clear this far each way
constexpr auto kPanelTimeout = 20s;
constexpr int kLowestPanel = 21;   // the least height of the top panels (awesome's bar)
constexpr int kTallestPanel = 32;  // the greatest (GNOME Shell's top bar)
constexpr auto kWorkspaceTimeout = 5s;
constexpr auto kSettleTimeout = 20s;
constexpr auto kOverlayTimeout = 5s;
constexpr auto kOverlayWatch = 300ms;  // for the strip to go where it must not, if it does
constexpr int kSettledCaptures = 10;   // alike in a row, a tenth of a second apart: settled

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
constexpr Rect kBeneath = Rect::ofSize(0, 0, 1100, 200);
constexpr Point kOptionsAside{600, 500};
// Right of the drawing, in every top panel's rows.
constexpr Point kOnThePanel{900, 5};
// Where another program's bubble or menu opens over the strip (a notification daemon's
// configuration puts its bubbles there too).
constexpr Point kOverlayAt{600, 10};

bool clearAround(const PixelMask& outline, int x, int y) {
  for (int dy = -kClearAround; dy <= kClearAround; ++dy) {
    for (int dx = -kClearAround; dx <= kClearAround; ++dx) {
      if (outline.contains(x + dx, y + dy)) return false;
    }
  }
  return true;
}

// A point between two bulbs, above row `below`: clear all round, with the drawing on both sides
// in its row.
Point gapBetweenBulbs(const PixelMask& outline, int below = kDrawnRows) {
  for (int y = std::min(kDrawnRows, below) / 2; y < std::min(kDrawnRows, below) - kClearAround;
       ++y) {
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

// The deepest window that holds the pointer, as the server finds it for the next press: through
// every window's input shape.
Window windowUnderThePointer(const XConnection& x) {
  Window window = x.root();
  for (;;) {
    Window root = None, child = None;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned mask = 0;
    if (!XQueryPointer(x.display(), window, &root, &child, &rootX, &rootY, &windowX, &windowY,
                       &mask) ||
        child == None) {
      return window;
    }
    window = child;
  }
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
    waitForTheDesktop();
    start_ = std::make_unique<StartWatch>(session().displayName(), "lightstring", kStripPlace,
                                          LightStringFrames().outline().bounds());
    program_ = std::make_unique<RunningProgram>(session(), desktop_->programEnvironment());
    moveTheOptionsWindowAside();
  }
  void TearDown() override {
    program_.reset();
    start_.reset();
    beneath_.reset();
    desktop_.reset();
    std::cout << GetParam().name << ": "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count()
              << " s from the manager's start to its end\n";
  }

  XServerSession& session() { return desktop_->server(); }
  // The strip's rectangle on the screen once it has shown the same for a moment, and `ready`
  // holds of it; nothing when it does not in time.
  std::optional<ScreenImage> settledCapture(XConnection& connection,
                                            const std::function<bool(const ScreenImage&)>& ready);
  // Before the program starts: the window beneath on the screen, and the panel where there is one
  // (the shell's overview closed).
  void waitForTheDesktop();
  std::optional<ScreenImage> whatLiesBeneath();
  // Wherever the manager placed it, the options window is moved out from under the strip, as a
  // user would move it, so that what lies beneath the strip is the test's window alone.
  void moveTheOptionsWindowAside();
  RunningProgram& program() { return *program_; }
  TestWindow& beneath() { return *beneath_; }

  void checkPlaceAndShape();
  void checkShownOnlyInPlace();
  void checkScreenPixels();
  void checkOffTheTaskBar();
  void checkOverThePanel();
  void checkOverTheCornerDock();
  void checkClickToThePanel();
  Window windowUnderThePointerAt(Point point);
  void checkOnAnotherWorkspace();
  void saveScreenshot(XConnection& x, const char* suffix = "");
  void checkNeverActiveOrFocused(const char* when);
  void checkClickReachesBeneath(Point point);
  void checkClickThrough(Point point);
  void checkBulbClickStaysWithTheStrip();
  void checkAboveTopMost();
  void checkUnder(Overlay overlay);
  // Shows `overlay` over the strip and returns its window; `shower` holds the program that shows
  // it, where one stays up.
  Window show(Overlay overlay, std::optional<ChildProcess>& shower);
  void hide(Overlay overlay, std::optional<ChildProcess>& shower);
  // Runs `line` in the row's environment to its end; its output, or nothing when it failed.
  std::optional<std::string> runToEnd(const std::vector<std::string>& line);

 private:
  std::chrono::steady_clock::time_point started_;
  std::unique_ptr<DesktopSession> desktop_;
  std::unique_ptr<TestWindow> beneath_;
  std::unique_ptr<StartWatch> start_;
  std::unique_ptr<RunningProgram> program_;
};

std::optional<ScreenImage> DesktopTest::settledCapture(
    XConnection& connection, const std::function<bool(const ScreenImage&)>& ready) {
  std::optional<ScreenImage> last;
  int alike = 0;
  waitUntil(
      [&] {
        ScreenImage now = ScreenImage::capture(connection, kStripPlace);
        const bool isReady = ready(now);
        bool same = isReady && last;
        for (int y = 0; same && y < kStripPlace.height(); ++y) {
          for (int x = 0; same && x < kStripPlace.width(); ++x) {
            same = now.pixel(x, y) == last->pixel(x, y);
          }
        }
        alike = same ? alike + 1 : 0;
        last = std::move(now);
        return alike + 1 >= kSettledCaptures;
      },
      kSettleTimeout, 100ms);
  if (alike + 1 < kSettledCaptures) return std::nullopt;
  return last;
}

void DesktopTest::waitForTheDesktop() {
  if (!GetParam().promises(Promise::ScreenPixels)) return;
  XConnection connection(session().displayName());
  const Rgb desktop = session().desktopColour();
  const bool settled = settledCapture(connection, [&](const ScreenImage& now) {
                         // The window beneath shows below any panel, and the panel above it.
                         const bool shown = now.pixel(kStripPlace.width() / 2,
                                                      kStripPlace.height() - 1) == desktop &&
                                            (GetParam().topPanel == nullptr ||
                                             !(now.pixel(kOnThePanel.x, kOnThePanel.y) == desktop));
                         if (!shown && GetParam().overviewAtStart) {
                           InputDriver(connection).tapKey(XK_Escape);
                         }
                         return shown;
                       }).has_value();
  if (!settled) saveScreenshot(connection, "-beneath");
  ASSERT_TRUE(settled) << "the desktop never settled on the screen";
}

// The program held still and its strip unmapped, as any client may unmap an unmanaged window: the
// screen then shows what lies beneath the strip, a panel's task list with the options window's
// button included. The strip is mapped again before the program goes on.
std::optional<ScreenImage> DesktopTest::whatLiesBeneath() {
  const WindowObserver& observer = program().observer;
  const Window strip = program().strip;
  program().process.sendSignal(SIGSTOP);
  XUnmapWindow(program().x.display(), strip);
  program().x.sync();
  std::optional<ScreenImage> beneath;
  const bool unmapped = waitUntil([&] { return !observer.isViewable(strip); }, kUnmapTimeout);
  if (unmapped) {
    beneath = settledCapture(program().x, [&](const ScreenImage& now) {
      const Frame shown = program().frames.classify(now, session().desktopColour());
      return shown != Frame::Unlit && shown != Frame::A && shown != Frame::B;
    });
  }
  if (!beneath) saveScreenshot(program().x, "-unmapped");
  XMapWindow(program().x.display(), strip);
  program().x.sync();
  program().process.sendSignal(SIGCONT);
  EXPECT_TRUE(unmapped) << "the strip could not be unmapped to look beneath it";
  EXPECT_TRUE(beneath) << "what lies beneath the strip never settled on the screen";
  EXPECT_TRUE(waitUntil([&] { return observer.isViewable(strip); }, kUnmapTimeout))
      << "the strip was not shown again";
  return beneath;
}

void DesktopTest::moveTheOptionsWindowAside() {
  const Window options = program().options;
  ASSERT_NE(options, None) << "the options window never appeared";
  const auto size = program().observer.rootGeometry(options).value_or(Rect::ofSize(0, 0, 120, 120));
  const Rect aside = Rect::ofSize(kOptionsAside.x, kOptionsAside.y, size.width(), size.height());
  // Some managers honour only the pager's request, some only the plain one.
  program().actions.moveResize(options, aside, MoveMethod::NetMoveResize);
  program().actions.moveResize(options, aside, MoveMethod::XMoveResize);
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto at = program().observer.rootGeometry(options);
        return at && at->top >= kBeneath.bottom;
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
  const std::optional<ScreenImage> underneath = whatLiesBeneath();
  if (!underneath) return;
  const LightStringFrames& frames = program().frames;
  const Rgb desktop = session().desktopColour();
  std::string verdict;
  const auto capture = [&] {
    const PictureComparison shown =
        frames.compare(ScreenImage::capture(program().x, kStripPlace), *underneath, desktop);
    verdict = shown.describe();
    return shown.exact();
  };
  // The first picture may take a moment to reach a composited screen; from then on every
  // capture must show it exactly.
  const bool shown = waitUntil(capture, kPictureTimeout);
  if (!shown) saveScreenshot(program().x, "-wrong");
  ASSERT_TRUE(shown) << verdict;
  for (int check = 1; check < kPictureChecks; ++check) {
    std::this_thread::sleep_for(kBetweenPictureChecks);
    EXPECT_TRUE(capture()) << "capture " << check << ": " << verdict;
  }
}

// A task bar lists the windows a manager manages and leaves out those that say they skip it.
void DesktopTest::checkOffTheTaskBar() {
  const WindowObserver& observer = program().observer;
  const Window strip = program().strip;
  XWindowAttributes attributes{};
  ASSERT_TRUE(XGetWindowAttributes(program().x.display(), strip, &attributes));
  const auto managed = observer.clientList();
  const bool listed = std::find(managed.begin(), managed.end(), strip) != managed.end();
  const bool unmanaged =
      attributes.override_redirect && !listed && observer.topLevelOf(strip) == strip;
  const bool skipped = observer.hasNetWmState(strip, "_NET_WM_STATE_SKIP_TASKBAR");
  EXPECT_TRUE(unmanaged || skipped)
      << "the strip is " << (attributes.override_redirect ? "override-redirect" : "managed")
      << (listed ? ", in _NET_CLIENT_LIST" : "") << ", and its _NET_WM_STATE lacks SKIP_TASKBAR";
}

// Whether `window` or one of its ancestors carries the panel's WM_CLASS or title.
bool isOfThePanel(const WindowObserver& observer, Window window, const std::string& panel) {
  for (Window w = window; w != None; w = observer.parentOf(w)) {
    const auto wmClass = observer.wmClass(w);
    if (wmClass && (wmClass->first == panel || wmClass->second == panel)) return true;
    if (observer.title(w) == panel) return true;
    if (w == observer.topLevelOf(w)) break;
  }
  return false;
}

Window DesktopTest::windowUnderThePointerAt(Point point) {
  program().input.moveTo(point.x, point.y);
  program().x.sync();
  return windowUnderThePointer(program().x);
}

// The panel's window at the top of the screen under the strip: the strip above it, and a bulb
// over it taking the pointer.
void DesktopTest::checkOverThePanel() {
  const WindowObserver& observer = program().observer;
  std::vector<Window> panels;
  waitUntil(
      [&] {
        panels = observer.findClients({.wmClass = GetParam().topPanel, .accept = [&](Window w) {
                                         const auto at = observer.rootGeometry(w);
                                         return at && at->top == 0 &&
                                                at->height() < kStripPlace.height();
                                       }});
        return !panels.empty();
      },
      kPanelTimeout);
  ASSERT_FALSE(panels.empty()) << "no " << GetParam().topPanel << " window at the top";
  const Window panel = panels.front();
  std::cout << "top panel " << GetParam().topPanel << " at "
            << observer.rootGeometry(panel).value_or(Rect{}) << "\n";
  EXPECT_TRUE(observer.isAbove(program().strip, panel)) << "the strip is below the panel";
  EXPECT_EQ(observer.topLevelOf(windowUnderThePointerAt(kBulb)),
            observer.topLevelOf(program().strip))
      << "a bulb over the panel at " << kBulb << " does not take the pointer";
}

// The manager's own windows in the corner under the strip (Window Maker's Clip, override-redirect
// and of no type): the strip above each, and a bulb over them taking the pointer.
void DesktopTest::checkOverTheCornerDock() {
  const WindowObserver& observer = program().observer;
  const Rect corner = *GetParam().cornerDock;
  const Window strip = observer.topLevelOf(program().strip);
  const Window desktop = observer.topLevelOf(beneath().id());
  int docks = 0;
  for (const Window w : observer.stackingOrder()) {
    const auto at = observer.rootGeometry(w);
    if (w == strip || w == desktop || !observer.isViewable(w) || !at || !at->intersects(corner)) {
      continue;
    }
    ++docks;
    EXPECT_TRUE(observer.isAbove(strip, w))
        << "the strip is below " << observer.describe(w) << " at " << *at << ": "
        << stackingAround(program(), w);
  }
  EXPECT_GT(docks, 0) << "no window of the manager's in the corner " << corner;
  EXPECT_EQ(observer.topLevelOf(windowUnderThePointerAt(kBulb)), strip)
      << "a bulb over the corner's window at " << kBulb << " does not take the pointer";
}

// A point of the cut-out in the panel's rows leaves the pointer, and so the press, to the panel.
void DesktopTest::checkClickToThePanel() {
  const Point gap = gapBetweenBulbs(program().frames.outline(), kLowestPanel);
  const Window under = windowUnderThePointerAt(gap);
  EXPECT_TRUE(isOfThePanel(program().observer, under, GetParam().topPanel))
      << "the cut-out over the panel at " << gap << " leaves the pointer to "
      << program().observer.describe(under) << ", not to " << GetParam().topPanel;
}

// Workspace 2, shown by the pager's request or the manager's own command: the manager proves the
// switch by hiding the options window, which stays on workspace 1 (or, composited, by keeping it
// there), and the strip is still shown.
void DesktopTest::checkOnAnotherWorkspace() {
  WindowObserver& observer = program().observer;
  const Window root = program().x.root();
  const auto current = [&] {
    const auto words = observer.cardinals(root, "_NET_CURRENT_DESKTOP");
    return words.empty() ? -1L : static_cast<long>(words.front());
  };
  const auto sendToRoot = [&](const char* message, long value) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = root;
    event.xclient.message_type = program().x.atom(message);
    event.xclient.format = 32;
    event.xclient.data.l[0] = value;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(program().x.display(), root, False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    program().x.sync();
  };
  const auto show = [&](long workspace) {
    if (workspace == 1 && !GetParam().secondWorkspace.empty()) {
      const auto& line = GetParam().secondWorkspace;
      ChildProcess command = ChildProcess::launch(line.front(), {line.begin() + 1, line.end()},
                                                  desktop_->environment());
      command.waitForExit(kWorkspaceTimeout);
      return;
    }
    sendToRoot("_NET_CURRENT_DESKTOP", workspace);
  };
  // A manager kept to one workspace (the harness's openbox) is asked for two, as a pager asks.
  const auto workspaces = observer.cardinals(root, "_NET_NUMBER_OF_DESKTOPS");
  if (!workspaces.empty() && workspaces.front() < 2 && GetParam().secondWorkspace.empty()) {
    sendToRoot("_NET_NUMBER_OF_DESKTOPS", 2);
  }
  show(1);
  ASSERT_TRUE(waitUntil([&] { return current() == 1; }, kWorkspaceTimeout))
      << "the manager stays on workspace " << current() + 1;
  // A compositing manager (a Wayland compositor's too) may keep a window of another workspace
  // mapped, and only not draw it.
  EXPECT_TRUE(waitUntil(
      [&] {
        return !observer.isViewable(program().options) ||
               ((GetParam().composited || GetParam().xwayland) &&
                observer.cardinals(program().options, "_NET_WM_DESKTOP") ==
                    std::vector<unsigned long>{0});
      },
      kWorkspaceTimeout))
      << "the options window is still shown on workspace 2";
  EXPECT_TRUE(observer.isViewable(program().strip)) << "the strip is gone on workspace 2";
  std::string seen;
  EXPECT_TRUE(!GetParam().promises(Promise::ScreenPixels) ||
              waitUntil(
                  [&] {
                    const Frame shown = program().frames.classify(
                        ScreenImage::capture(program().x, kStripPlace), session().desktopColour());
                    seen = nameOf(shown);
                    return shown == Frame::Unlit || shown == Frame::A || shown == Frame::B;
                  },
                  kPictureTimeout))
      << "on workspace 2 the screen shows " << seen;
  EXPECT_EQ(observer.rootGeometry(program().strip).value_or(Rect{}), kStripPlace);
  show(0);
  EXPECT_TRUE(waitUntil([&] { return current() == 0; }, kWorkspaceTimeout));
}

// A capture of the whole screen, for a person to look at, when LIGHTSTRING_DESKTOP_SHOTS names a
// folder.
void DesktopTest::saveScreenshot(XConnection& x, const char* suffix) {
  const char* folder = std::getenv("LIGHTSTRING_DESKTOP_SHOTS");
  if (folder == nullptr) return;
  const auto file =
      std::filesystem::path(folder) / (std::string(GetParam().name) + suffix + ".ppm");
  EXPECT_TRUE(ScreenImage::captureRoot(x).savePpm(file)) << file;
  std::cout << "screenshot: " << file << "\n";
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
      << "did not reach the window beneath; the pointer there is "
      << program().observer.describe(windowUnderThePointerAt(point)) << "'s";
}

// Through the cut-out, a click reaches the window beneath, or the manager's window where one holds
// the corner.
void DesktopTest::checkClickThrough(Point point) {
  const auto& corner = GetParam().cornerDock;
  if (!corner || !corner->contains(point.x, point.y)) {
    checkClickReachesBeneath(point);
    return;
  }
  const WindowObserver& observer = program().observer;
  const Window under = observer.topLevelOf(windowUnderThePointerAt(point));
  EXPECT_NE(under, observer.topLevelOf(program().strip))
      << "the strip takes the pointer in its cut-out at " << point;
  EXPECT_NE(under, observer.topLevelOf(beneath().id()))
      << "the pointer at " << point << " is the window beneath's, not the corner's window's";
}

void DesktopTest::checkBulbClickStaysWithTheStrip() {
  // Below the drawing, right of any window in the corner: must reach the window beneath.
  const Point later{kBulb.x + 100, kDrawnRows + 2};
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

void DesktopTest::checkAboveTopMost() {
  std::unique_ptr<TestWindow> cover;
  EXPECT_TRUE(returnsAboveTheCover(program(), "a new always-on-top window", [&] {
    cover = std::make_unique<TestWindow>(
        session().displayName(), TestWindowOptions{.geometry = Rect::ofSize(0, 0, 300, 40),
                                                   .title = "cover",
                                                   .aboveWhenMapped = GetParam().aboveLayer});
    return cover->id();
  }));
  EXPECT_TRUE(returnsAboveTheCover(program(), "raised", [&] {
    program().actions.raise(cover->id());
    return cover->id();
  }));
  EXPECT_TRUE(returnsAboveTheCover(program(), "activated", [&] {
    program().actions.activate(cover->id());
    return cover->id();
  }));
  checkNeverActiveOrFocused("after another always-on-top window was activated");
}

std::optional<std::string> DesktopTest::runToEnd(const std::vector<std::string>& line) {
  ChildProcess run =
      ChildProcess::launch(line.front(), {line.begin() + 1, line.end()}, desktop_->environment());
  const auto status = run.waitForExit(kOverlayTimeout);
  if (!status || !status->exitedWith(0)) {
    ADD_FAILURE() << line.front() << " failed: " << run.standardError();
    return std::nullopt;
  }
  return run.standardOutput();
}

Window DesktopTest::show(Overlay overlay, std::optional<ChildProcess>& shower) {
  const WindowObserver& observer = program().observer;
  WindowQuery query{.accept = [&](Window w) {
    const auto at = observer.rootGeometry(observer.topLevelOf(w));
    return observer.isOverrideRedirect(observer.topLevelOf(w)) && at && at->intersects(kStripPlace);
  }};
  switch (overlay) {
    case Overlay::NotificationBubble: {
      // The daemon came up with the session; a notification sent before it owns its name on the
      // bus would start another one, of another configuration.
      const bool owned = waitUntil(
          [&] {
            const auto reply =
                runToEnd({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                          "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                          "string:org.freedesktop.Notifications"});
            return reply && reply->find("boolean true") != std::string::npos;
          },
          kOverlayTimeout);
      if (!owned) ADD_FAILURE() << "no notification daemon on the session bus";
      runToEnd({"notify-send", "--expire-time=0", "Light string", "A bubble over the strip"});
      query.wmClass = "Dunst";
      break;
    }
    case Overlay::PopupMenu:
      shower = ChildProcess::launch(LIGHTSTRING_E2E_POPUP_MENU,
                                    {std::to_string(kOverlayAt.x), std::to_string(kOverlayAt.y)},
                                    desktop_->environment());
      query.pid = shower->pid();
      break;
  }
  return observer.waitForClient(query, kOverlayTimeout).value_or(None);
}

void DesktopTest::hide(Overlay overlay, std::optional<ChildProcess>& shower) {
  if (overlay == Overlay::NotificationBubble) runToEnd({"dunstctl", "close-all"});
  shower.reset();
}

// Another program's window over the strip, above every window: it stays above the strip, and a
// window mapped after it still has the strip back above it at once. Where that window went over
// the bubble or the menu, the strip goes over both; gone, it leaves the strip over that window.
void DesktopTest::checkUnder(Overlay overlay) {
  SCOPED_TRACE(nameOf(overlay));
  const WindowObserver& observer = program().observer;
  const Window strip = observer.topLevelOf(program().strip);
  const StackingWatch stacking(session().displayName());
  std::optional<ChildProcess> shower;
  const Window over = observer.topLevelOf(show(overlay, shower));
  ASSERT_NE(over, None) << "no " << nameOf(overlay) << " came over the strip";
  std::cout << nameOf(overlay) << " at " << observer.rootGeometry(over).value_or(Rect{}) << "\n";
  std::this_thread::sleep_for(kOverlayWatch);
  EXPECT_TRUE(observer.isAbove(over, strip))
      << "the strip is over the " << nameOf(overlay) << ": " << stackingAround(program(), over);
  const auto spans = stacking.spansAbove(strip, over, /*whileBothMapped=*/true);
  EXPECT_TRUE(spans.empty()) << "the strip went over the " << nameOf(overlay) << " " << spans.size()
                             << " times, for " << spans.front().milliseconds() << " ms the first";
  std::unique_ptr<TestWindow> later;
  EXPECT_TRUE(returnsAboveTheCover(program(), "a window mapped after it", [&] {
    later = std::make_unique<TestWindow>(
        session().displayName(),
        TestWindowOptions{.geometry = Rect::ofSize(0, 0, 400, 60), .title = "later"});
    return later->id();
  }));
  // A manager may raise a window over the bubble or the menu (openbox does), and the strip must
  // then go over that window all the same.
  EXPECT_TRUE(returnsAboveTheCover(program(), "that window raised", [&] {
    program().actions.raise(later->id());
    return later->id();
  }));
  std::this_thread::sleep_for(kOverlayWatch);
  EXPECT_TRUE(observer.isAbove(strip, later->id())) << stackingAround(program(), later->id());
  if (observer.isAbove(over, later->id())) {
    EXPECT_TRUE(observer.isAbove(over, strip))
        << "the strip went over the " << nameOf(overlay)
        << ", which lies above the window mapped after it: " << stackingAround(program(), over);
  }
  hide(overlay, shower);
  EXPECT_TRUE(observer.waitUntilGone(over, kOverlayTimeout))
      << "the " << nameOf(overlay) << " stays";
  std::this_thread::sleep_for(kOverlayWatch);
  EXPECT_TRUE(observer.isAbove(strip, later->id()))
      << "with the " << nameOf(overlay) << " gone: " << stackingAround(program(), later->id());
}

TEST_P(DesktopTest, StripKeepsItsPromises) {
  const Desktop& desktop = GetParam();
  const PixelMask& outline = program().frames.outline();
  // In this order: the clicks come after the looks, and a bulb's click after the other clicks.
  const std::pair<Promise, std::function<void()>> checks[] = {
      {Promise::PlaceAndShape, [&] { checkPlaceAndShape(); }},
      {Promise::ShownOnlyInPlace, [&] { checkShownOnlyInPlace(); }},
      {Promise::ScreenPixels,
       [&] {
         checkScreenPixels();
         saveScreenshot(program().x);
       }},
      {Promise::OffTheTaskBar, [&] { checkOffTheTaskBar(); }},
      {Promise::NeverActiveOrFocused, [&] { checkNeverActiveOrFocused("once placed"); }},
      {Promise::ClicksThroughGaps,
       [&] {
         // In a top panel's rows the cut-out is the panel's (checked as such).
         for (const Point point : {gapBetweenBulbs(outline), Point{kBulb.x, kDrawnRows + 2},
                                   Point{500, kStripPlace.height() - 1}, Point{900, 10},
                                   Point{kStripPlace.width() - 1, kStripPlace.height() - 1}}) {
           if (desktop.topPanel == nullptr || point.y >= kTallestPanel) {
             checkClickThrough(point);
           }
         }
       }},
      {Promise::ClickInTheCorner, [&] { checkClickThrough(kBelowTheCornerBulb); }},
      {Promise::OverThePanel,
       [&] {
         if (desktop.topPanel) checkOverThePanel();
         if (desktop.cornerDock) checkOverTheCornerDock();
       }},
      {Promise::ClickToThePanel, [&] { checkClickToThePanel(); }},
      {Promise::BulbClickKept, [&] { checkBulbClickStaysWithTheStrip(); }},
      {Promise::AboveTopMost, [&] { checkAboveTopMost(); }},
      {Promise::OnEveryWorkspace, [&] { checkOnAnotherWorkspace(); }},
      {Promise::UnderBubblesAndMenus,
       [&] {
         for (const Overlay overlay : desktop.overlays) checkUnder(overlay);
       }},
  };
  for (const auto& [promise, check] : checks) {
    if (!desktop.promises(promise)) continue;
    if (promise == Promise::OverThePanel && !desktop.topPanel && !desktop.cornerDock) continue;
    if (promise == Promise::ClickToThePanel && !desktop.topPanel) continue;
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
