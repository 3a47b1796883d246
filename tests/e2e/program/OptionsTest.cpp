// The options window with real input: its design as the window manager sees it, the speeds that
// "Apply" gives the strip, and how the program ends.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>
#include <vector>

#include "BlinkReport.h"
#include "OptionsClicks.h"
#include "RunningProgram.h"
#include "ScreenImage.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

constexpr auto kWatch = std::chrono::milliseconds(2500);

// Where a label's text is drawn: how many dark pixels ("ink") its box holds, the first and last
// columns with ink, from the box's left edge, and how many columns reach below the baseline (the
// row where most columns' ink ends): the descenders of letters such as g, p and y. A font that
// cannot be found leaves a row of missing-glyph boxes instead, all ending on the same row.
struct Ink {
  int pixels = 0;
  int left = -1;
  int right = -1;
  int belowBaseline = 0;
  bool empty() const { return pixels == 0; }
  double middle() const { return (left + right + 1) / 2.0; }
};

Ink inkIn(const ScreenImage& screen, const Rect& box) {
  const PixelMask dark = screen.select(box, [](Rgb c) { return c.red + c.green + c.blue < 300; });
  Ink ink;
  std::map<int, int> lowestRow;  // column -> its lowest row with ink
  for (int x = 0; x < dark.width(); ++x) {
    for (int y = 0; y < dark.height(); ++y) {
      if (!dark.contains(x, y)) continue;
      ++ink.pixels;
      if (ink.left < 0) ink.left = x;
      ink.right = x;
      lowestRow[x] = y;
    }
  }
  std::map<int, int> columnsEndingOn;
  for (const auto& [column, row] : lowestRow) ++columnsEndingOn[row];
  if (columnsEndingOn.empty()) return ink;
  const int baseline =
      std::max_element(columnsEndingOn.begin(), columnsEndingOn.end(), [](auto a, auto b) {
        return a.second < b.second;
      })->first;
  for (const auto& [column, row] : lowestRow) {
    if (row > baseline + 1) ++ink.belowBaseline;
  }
  return ink;
}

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
    clicks = std::make_unique<OptionsClicks>(program->input, client);
  }

  testing::AssertionResult blinksEvery(int milliseconds) {
    return e2e::blinksEvery(milliseconds, *program, kWatch);
  }

  XServerSession session;
  std::unique_ptr<RunningProgram> program;
  Rect client;
  std::unique_ptr<OptionsClicks> clicks;
};

TEST_F(OptionsTest, IsManagedTitledFixedAndInTheTaskBarAndTheStripIsNot) {
  // The strip is in no task bar: no manager takes it over.
  const std::vector<Window> clients = program->observer.clientList();
  EXPECT_NE(std::find(clients.begin(), clients.end(), program->options), clients.end());
  EXPECT_TRUE(isUnmanaged(program->observer, program->strip));
  EXPECT_EQ(program->observer.title(program->options), "Options");
  EXPECT_EQ(client.width(), 121);
  EXPECT_EQ(client.height(), 113);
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

TEST_F(OptionsTest, ShowsItsTitleAndSpeedNameInAFontAlignedAsDesigned) {
  // Label1 "Lights Speed", left-aligned, and Label2 "Very Slow", centred, both 105 x 17.
  const Rect title = Rect::ofSize(client.left + 8, client.top + 8, 105, 17);
  const Rect speedName = Rect::ofSize(client.left + 8, client.top + 63, 105, 17);
  Ink titleInk, speedNameInk;
  waitUntil(
      [&] {
        const ScreenImage screen = ScreenImage::capture(program->x, client);
        titleInk = inkIn(screen, title);
        speedNameInk = inkIn(screen, speedName);
        return !titleInk.empty() && !speedNameInk.empty();
      },
      std::chrono::seconds(3));
  // Letters, not boxes: "g" and "p", and "y", reach below the line.
  EXPECT_GE(titleInk.belowBaseline, 2) << "no descenders in the title";
  EXPECT_GE(speedNameInk.belowBaseline, 1) << "no descender in the speed name";
  EXPECT_GE(titleInk.right - titleInk.left, 40) << "the title's ink is narrower than its words";
  EXPECT_LE(titleInk.left, 3) << "the title starts at the label's left edge";
  EXPECT_GE(speedNameInk.right - speedNameInk.left, 30);
  EXPECT_NEAR(speedNameInk.middle(), 105 / 2.0, 3.0) << "the speed name is centred";
}

TEST_F(OptionsTest, ApplySetsTheBlinkSpeedAndOnlyApplyDoes) {
  expectOnlyApplySetsTheSpeed(*program, *clicks, kWatch);
}

TEST_F(OptionsTest, ClosingOptionsKeepsTheStripBlinkingAndClosingTheStripEndsTheProgram) {
  ASSERT_TRUE(applyTheFastestSpeed(*program, std::chrono::seconds(3)));
  program->actions.requestClose(program->options);
  ASSERT_TRUE(program->observer.waitUntilGone(program->options, std::chrono::seconds(3)) ||
              !program->observer.isViewable(program->options));
  EXPECT_TRUE(program->process.isRunning());
  EXPECT_TRUE(blinksEvery(100));

  program->actions.requestClose(program->strip);
  const auto status = program->process.waitForExit(std::chrono::seconds(5));
  ASSERT_TRUE(status.has_value()) << "still running after the strip was closed";
  EXPECT_TRUE(status->exitedWith(0)) << *status << "\n" << program->process.standardError();
}

}  // namespace
}  // namespace lightstring::e2e
