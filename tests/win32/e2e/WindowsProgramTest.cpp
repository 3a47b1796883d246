// lightstring.exe under Wine as an X11 user sees and clicks it: the strip's place, shape and
// blinking, clicks through its cut-out, and the options window whose "Apply" sets the speed.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "BlinkReport.h"
#include "OptionsClicks.h"
#include "ShapePrinters.h"
#include "TestWindow.h"
#include "Wait.h"
#include "WineProgram.h"

namespace lightstring::e2e {
namespace {

constexpr auto kSettle = std::chrono::seconds(10);
constexpr auto kWatch = std::chrono::milliseconds(3000);

testing::AssertionResult blinksEvery(int milliseconds, WineProgram& program) {
  return e2e::blinksEvery(milliseconds, program, kWatch);
}

// One program for the suite: nothing here changes its state.
class WindowsStripTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    session = new XServerSession();
    // The window beneath the strip, to tell where clicks land.
    beneath = new TestWindow(session->displayName(), {.geometry = Rect::ofSize(0, 0, 1100, 200),
                                                      .colour = session->desktopColour(),
                                                      .title = "beneath"});
    program = new WineProgram(*session);
    // Windows puts a new window near the top-left corner, under the strip: out of the way with it,
    // as a user would drag it, so that only the strip and the desktop lie under the strip's place.
    const Rect away = Rect::ofSize(400, 400, 121, 113);
    program->actions.moveResize(program->options, away, MoveMethod::NetMoveResize);
    waitUntil([&] { return program->observer.rootGeometry(program->options) == away; },
              std::chrono::seconds(5));
  }
  static void TearDownTestSuite() {
    delete program;
    delete beneath;
    delete session;
  }
  void SetUp() override {
    ASSERT_TRUE(program->waitForPlacement(kSettle))
        << program->observer.rootGeometry(program->strip).value_or(Rect{});
  }

  static XServerSession* session;
  static TestWindow* beneath;
  static WineProgram* program;
};

XServerSession* WindowsStripTest::session = nullptr;
TestWindow* WindowsStripTest::beneath = nullptr;
WineProgram* WindowsStripTest::program = nullptr;

// SetWindowRgn becomes the X shape of the window; WS_EX_TOOLWINDOW and HWND_TOPMOST become the
// window manager's states.
TEST_F(WindowsStripTest, StripIsShapedToTheUnlitPictureAboveOtherWindowsAndOffTheTaskBar) {
  const PixelMask bounding = program->observer.shapeMask(program->strip, ShapeKind::Bounding);
  EXPECT_EQ(bounding.count(), 6236);
  EXPECT_EQ(bounding, program->frames.outline());
  for (const char* state : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE"}) {
    SCOPED_TRACE(state);
    EXPECT_TRUE(program->observer.hasNetWmState(program->strip, state));
  }
  EXPECT_TRUE(program->observer.isAbove(program->strip, beneath->id()));
}

TEST_F(WindowsStripTest, ScreenShowsFramesAAndBInTurnEvery500Milliseconds) {
  const std::vector<FrameSpan> spans = program->watchFrames(std::chrono::milliseconds(3500));
  ASSERT_GE(spans.size(), 6u);
  for (std::size_t i = 1; i < spans.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    ASSERT_TRUE(spans[i].frame == Frame::A || spans[i].frame == Frame::B) << nameOf(spans[i].frame);
    EXPECT_NE(spans[i].frame, spans[i - 1].frame);
  }
  const BlinkReport blink = BlinkReport::of(spans);
  EXPECT_EQ(blink.interval, 500) << blink.frames;
  // Outside the outline, inside the window's rectangle too, the desktop shows.
  const ScreenImage screen = ScreenImage::capture(program->x, Rect::ofSize(0, 0, 1000, 50));
  const PixelMask drawn = screen.notColour({0, 0, 1000, 50}, session->desktopColour());
  EXPECT_TRUE(drawn.isSubsetOf(program->frames.outline()));
}

TEST_F(WindowsStripTest, ClicksPassThroughTheCutOutButNotThroughABulbAndNeverFocusTheStrip) {
  EXPECT_TRUE(clicksPassOnlyThroughTheCutOut(*program, *beneath));
  EXPECT_FALSE(program->observer.focusIsWithin(program->strip));
}

// A program per test: these change the speed or close windows.
class WindowsOptionsTest : public testing::Test {
 protected:
  void SetUp() override {
    program = std::make_unique<WineProgram>(session);
    ASSERT_NE(program->options, None);
    ASSERT_TRUE(program->waitForPlacement(kSettle));
    // Input before the window manager has activated the new window may be lost.
    const auto geometry = program->waitForActiveOptions(std::chrono::seconds(5));
    ASSERT_TRUE(geometry);
    client = *geometry;
    clicks = std::make_unique<OptionsClicks>(program->input, client);
  }

  XServerSession session;
  std::unique_ptr<WineProgram> program;
  Rect client;
  std::unique_ptr<OptionsClicks> clicks;
};

TEST_F(WindowsOptionsTest, IsTitledOptionsWithAFixedClientAreaAndNoMinimizeOrMaximize) {
  EXPECT_EQ(program->observer.title(program->options), "Options");
  EXPECT_EQ(client.width(), 121);
  EXPECT_EQ(client.height(), 113);
  EXPECT_TRUE(hasFixedSize(program->observer, program->options, 121, 113));
  // Motif functions: move and close, neither resize nor minimize nor maximize.
  const std::vector<unsigned long> motif =
      program->observer.cardinals(program->options, "_MOTIF_WM_HINTS");
  ASSERT_GE(motif.size(), 2u);
  constexpr unsigned long kFunctionsFlag = 1, kResize = 1 << 1, kMove = 1 << 2, kMinimize = 1 << 3,
                          kMaximize = 1 << 4, kClose = 1 << 5;
  ASSERT_TRUE(motif[0] & kFunctionsFlag);
  EXPECT_EQ(motif[1] & (kResize | kMove | kMinimize | kMaximize | kClose), kMove | kClose);
  EXPECT_FALSE(program->observer.hasNetWmState(program->options, "_NET_WM_STATE_SKIP_TASKBAR"));
}

TEST_F(WindowsOptionsTest, ApplyAfterAClickAtTheSliderRightEndBlinksEvery100Milliseconds) {
  expectOnlyApplySetsTheSpeed(*program, *clicks, kWatch);
}

// The keyboard alone: "Apply" has the focus first, Tab goes on to the slider (its picture box is
// no tab stop here) and the interval box, and round to "Apply". Each step moves the slider one
// speed down, goes to where the key is pressed and presses it.
TEST_F(WindowsOptionsTest, EnterTheKeypadsEnterAndSpacePressTheFocusedApplyAndNothingElse) {
  const auto tap = [&](KeySym key, std::vector<KeySym> modifiers = {}) {
    program->input.tapKey(key, modifiers);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  };
  tap(XK_Tab);
  tap(XK_End);  // "Very Fast", from where each step moves one speed down
  const struct {
    const char* name;
    KeySym press;
    bool onApply;  // false: pressed on the slider
    int blinkAfter;
  } steps[] = {{"Enter on Apply", XK_Return, true, 200},
               {"the keypad's Enter on Apply", XK_KP_Enter, true, 300},
               {"Space on Apply", XK_space, true, 400},
               {"Enter on the slider", XK_Return, false, 400}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    tap(XK_Left);
    if (step.onApply) {
      tap(XK_Tab);  // the interval box below the window
      tap(XK_Tab);  // round to "Apply"
    }
    tap(step.press);
    EXPECT_TRUE(blinksEvery(step.blinkAfter, *program));
    if (step.onApply) {
      tap(XK_Tab, {XK_Shift_L});
      tap(XK_Tab, {XK_Shift_L});
    }
  }
}

// The focus on the slider, inside its picture box, goes to another window and comes back: End
// then moves the slider to "Very Fast", which Tab, Tab and Space on "Apply" make the speed. Had
// the focus come back to "Apply" instead, End would do nothing there and Space would fall in the
// interval box.
TEST_F(WindowsOptionsTest, TheFocusComesBackToTheSliderWhenTheWindowIsActivatedAgain) {
  program->input.tapKey(XK_Tab);  // the slider
  TestWindow other(
      session.displayName(),
      {.geometry = Rect::ofSize(700, 300, 200, 100), .title = "another window", .decorated = true});
  program->actions.activate(other.id());
  ASSERT_TRUE(
      waitUntil([&] { return program->observer.activeWindow().value_or(None) == other.id(); },
                std::chrono::seconds(5)))
      << "the other window never became active";
  program->actions.activate(program->options);
  ASSERT_TRUE(program->waitForActiveOptions(std::chrono::seconds(5)));
  program->input.tapKey(XK_End);
  program->input.tapKey(XK_Tab);  // the interval box below the window
  program->input.tapKey(XK_Tab);  // round to "Apply"
  program->input.tapKey(XK_space);
  EXPECT_TRUE(blinksEvery(100, *program));
}

TEST_F(WindowsOptionsTest, ClosingOptionsKeepsTheStripBlinkingAndClosingTheStripEndsTheProgram) {
  ASSERT_TRUE(applyTheFastestSpeed(*program, std::chrono::seconds(5)));
  program->actions.requestClose(program->options);
  ASSERT_TRUE(program->observer.waitUntilGone(program->options, std::chrono::seconds(5)));
  EXPECT_TRUE(program->process.isRunning());
  EXPECT_TRUE(blinksEvery(100, *program));

  program->actions.requestClose(program->strip);
  const auto status = program->process.waitForExit(std::chrono::seconds(10));
  ASSERT_TRUE(status.has_value()) << "still running after the strip was closed";
  EXPECT_TRUE(status->exitedWith(0)) << *status << "\n" << program->process.standardError();
}

// A later start in the same session finds the running program: it ends with status 0 and one strip
// stays; with the options window closed, a later start shows it again.
TEST(WindowsSingleInstanceTest, ALaterStartLeavesOneStripAndShowsTheOptionsWindowAgain) {
  XServerSession session;
  WineProgram first(session);
  ASSERT_NE(first.options, None);
  const WindowQuery strips{.title = "", .wmClass = "lightstring.exe"};
  const WindowQuery options{.title = "Options", .wmClass = "lightstring.exe"};
  const auto startAgain = [&] {
    ChildProcess later =
        session.launchProgram(LIGHTSTRING_WINE, {LIGHTSTRING_WINDOWS_PROGRAM}, wineEnvironment());
    const auto status = later.waitForExit(std::chrono::seconds(60));
    if (!status) return testing::AssertionFailure() << "the later start still runs";
    if (!status->exitedWith(0)) return testing::AssertionFailure() << *status;
    return testing::AssertionSuccess();
  };

  EXPECT_TRUE(startAgain());
  EXPECT_EQ(first.observer.findClients(strips).size(), 1u);
  EXPECT_EQ(first.observer.findClients(options).size(), 1u);
  EXPECT_TRUE(first.process.isRunning());

  first.actions.requestClose(first.options);
  ASSERT_TRUE(first.observer.waitUntilGone(first.options, std::chrono::seconds(5)));
  EXPECT_TRUE(startAgain());
  EXPECT_TRUE(first.observer.waitForClient(options, std::chrono::seconds(10)))
      << "the options window did not come back";
  EXPECT_EQ(first.observer.findClients(strips).size(), 1u);
}

}  // namespace
}  // namespace lightstring::e2e
