// The options window with real input: its design as the window manager sees it, the speeds that
// "Apply" gives the strip, and how the program ends.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "RunningProgram.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

constexpr auto kWatch = std::chrono::milliseconds(2500);
constexpr auto kBetweenClicks = std::chrono::milliseconds(150);

class OptionsTest : public testing::Test {
 protected:
  void SetUp() override {
    program = std::make_unique<RunningProgram>(session);
    ASSERT_NE(program->options, None);
    ASSERT_TRUE(program->waitForPlacement(std::chrono::seconds(5)));
    // The window manager activates the new options window; input before that may be lost.
    const auto geometry = program->waitForActiveOptions(std::chrono::seconds(3));
    ASSERT_TRUE(geometry);
    client = *geometry;
  }

  // Points of the options window, from its client area's top-left corner. A person's clicks on
  // two controls are never a millisecond apart; synthetic ones that close were seen to lose the
  // second click now and then on a loaded machine, so each click is followed by a short pause.
  void clickAt(int x, int y) {
    program->input.click(client.x + x, client.y + y);
    std::this_thread::sleep_for(kBetweenClicks);
  }
  // The slider's channel near its right end and its left end (the slider sits inside its frame's
  // border, its channel above the tick marks), and the middle of the button.
  void clickChannelRight() { clickAt(10 + 85, 26 + 12); }
  void clickChannelLeft() { clickAt(10 + 3, 26 + 12); }
  void clickApply() { clickAt(8 + 52, 80 + 12); }

  double blinkInterval() { return medianInnerSpan(program->watchFrames(kWatch)); }

  XServerSession session;
  std::unique_ptr<RunningProgram> program;
  Rect client;
};

TEST_F(OptionsTest, IsMappedFirstTitledFixedAndInTheTaskBar) {
  const std::vector<Window> clients = program->observer.clientList();
  const auto options = std::find(clients.begin(), clients.end(), program->options);
  const auto strip = std::find(clients.begin(), clients.end(), program->strip);
  ASSERT_TRUE(options != clients.end() && strip != clients.end());
  EXPECT_LT(options, strip) << "the options window is managed before the strip";
  EXPECT_EQ(program->observer.title(program->options), "Options");
  EXPECT_EQ(client.width, 121);
  EXPECT_EQ(client.height, 113);
  EXPECT_TRUE(hasFixedSize(program->observer, program->options, 121, 113));
  // Motif hints: functions move, resize (bounded by the size hints) and close; no minimize or
  // maximize.
  const std::vector<unsigned long> motif =
      program->observer.cardinals(program->options, "_MOTIF_WM_HINTS");
  ASSERT_GE(motif.size(), 3u);
  constexpr unsigned long kFunctionsFlag = 1, kMinimize = 1 << 3, kMaximize = 1 << 4;
  EXPECT_TRUE(motif[0] & kFunctionsFlag);
  EXPECT_FALSE(motif[1] & (kMinimize | kMaximize));
  const std::vector<std::string> allowed =
      program->observer.atomNames(program->options, "_NET_WM_ALLOWED_ACTIONS");
  EXPECT_EQ(std::count(allowed.begin(), allowed.end(), "_NET_WM_ACTION_MAXIMIZE_HORZ"), 0);
  EXPECT_EQ(std::count(allowed.begin(), allowed.end(), "_NET_WM_ACTION_RESIZE"), 0);
  EXPECT_FALSE(program->observer.hasNetWmState(program->options, "_NET_WM_STATE_SKIP_TASKBAR"));
}

TEST_F(OptionsTest, ApplySetsTheBlinkSpeedAndOnlyApplyDoes) {
  EXPECT_NEAR(blinkInterval(), 500.0, 100.0);

  clickChannelRight();  // "Very Fast", not yet applied
  EXPECT_NEAR(blinkInterval(), 500.0, 100.0) << "moving the slider alone changed the speed";

  clickApply();
  EXPECT_NEAR(blinkInterval(), 100.0, 20.0);

  clickChannelLeft();
  clickApply();
  EXPECT_NEAR(blinkInterval(), 500.0, 100.0);
}

TEST_F(OptionsTest, ClosingOptionsKeepsTheStripBlinkingAndClosingTheStripEndsTheProgram) {
  clickChannelRight();
  clickApply();
  program->actions.requestClose(program->options);
  ASSERT_TRUE(program->observer.waitUntilGone(program->options, std::chrono::seconds(3)) ||
              !program->observer.isViewable(program->options));
  EXPECT_TRUE(program->process.isRunning());
  EXPECT_NEAR(blinkInterval(), 100.0, 20.0);

  program->actions.requestClose(program->strip);
  const auto status = program->process.waitForExit(std::chrono::seconds(5));
  ASSERT_TRUE(status.has_value()) << "still running after the strip was closed";
  EXPECT_TRUE(status->exitedWith(0)) << *status << "\n" << program->process.standardError();
}

}  // namespace
}  // namespace lightstring::e2e
