// The strip on Wayland compositors that offer the layer shell, as a user there sees and clicks
// it: at the output's corner over a native Wayland window and a top panel, its pixels exact where
// the compositor lets them be read, the clicks between its bulbs left to the window beneath, and
// the keyboard never taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "KWinSession.h"
#include "LightStringFrames.h"
#include "OutputLines.h"
#include "SwaySession.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(30);
constexpr auto kEventTimeout = std::chrono::seconds(5);
constexpr const char* kNativeTitle = "lightstring-e2e-native";
constexpr Rgb kNativeColour{0x30, 0xA0, 0x50};
constexpr const char* kNativeColourText = "30a050";
constexpr int kPanelHeight = 30;
constexpr Rgb kPanelColour{0x80, 0x40, 0xC0};
constexpr const char* kPanelColourText = "8040c0";
constexpr int kDrawnColumns = 850;
constexpr int kDrawnRows = 28;
constexpr Rect kStripBox = Rect::ofSize(0, 0, 1000, 50);
constexpr Rect kDrawing = Rect::ofSize(0, 0, kDrawnColumns, kDrawnRows);
constexpr int kBlinkInterval = 500;  // ms: the options window's first speed
constexpr int kBlinkTolerance = 100;
constexpr int kBlinkChanges = 5;

struct Point {
  int x;
  int y;
};
// Bulb 2's body: bulb 1 stands in the corner, which a compositor may keep for itself.
constexpr Point kBulb{47, 20};

std::string text(Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

// The middle of the widest run of undrawn pixels in the drawing's middle row, away from its ends:
// between two bulbs.
Point gapBetweenBulbs(const PixelMask& outline) {
  const int y = kDrawnRows / 2;
  int bestStart = 0, bestLength = 0;
  for (int x = 100, run = 0; x < kDrawnColumns - 100; ++x) {
    run = outline.contains(x, y) ? 0 : run + 1;
    if (run > bestLength) {
      bestLength = run;
      bestStart = x - run + 1;
    }
  }
  return {bestStart + bestLength / 2, y};
}

struct WaylandRow {
  const char* name;  // names the ctest entry
  std::function<std::unique_ptr<WaylandSession>()> start;
  // The native window asks to be fullscreen from its start: the compositor cannot be asked.
  bool nativeFullscreenAtStart = false;
  // Why a click on a bulb takes the keyboard from the active window there; null: it does not.
  const char* bulbClickTakesTheKeyboard = nullptr;
};

void PrintTo(const WaylandRow& row, std::ostream* out) { *out << row.name; }

const WaylandRow kRows[] = {
    {"sway", [] { return std::make_unique<SwaySession>(); }},
    // Each pixel of the pictures shows as a 2 x 2 block of the output's.
    {"sway_scale_2", [] { return std::make_unique<SwaySession>(2); }},
    {"kwin", [] { return std::make_unique<KWinSession>(); }, true,
     "kwin deactivates the active window at a click on a layer surface that asks for no "
     "keyboard (seen: the native window told of a keyboard leave, and of an enter at the next "
     "click on it); what, if anything, has the keyboard then is not seen from outside"},
};

class WaylandTableTest : public ::testing::TestWithParam<WaylandRow> {
 protected:
  void SetUp() override { session_ = GetParam().start(); }

  void TearDown() override {
    if (program_) {
      program_->terminate();
      EXPECT_EQ(program_->standardError(), "") << "the program complained";
    }
    program_.reset();
    panel_.reset();
    native_.reset();
    session_.reset();
  }

  static bool saysSoon(const ChildProcess& child, const std::string& line,
                       std::chrono::milliseconds timeout = kEventTimeout) {
    return waitUntil([&] { return child.standardOutput().find(line) != std::string::npos; },
                     timeout);
  }

  // The native window over the whole output (below a panel's zone, where there is one).
  void startNativeWindow() {
    const bool fullscreen = GetParam().nativeFullscreenAtStart;
    native_.emplace(
        session_->launch(LIGHTSTRING_E2E_WAYLAND_CLIENT,
                         {fullscreen ? "fullscreen" : "window", kNativeTitle, kNativeColourText}));
    const int height = WaylandSession::kHeight - (panel_ && !fullscreen ? kPanelHeight : 0);
    ASSERT_TRUE(saysSoon(*native_,
                         "configured " + std::to_string(WaylandSession::kWidth) + " " +
                             std::to_string(height) + "\n",
                         kStartTimeout))
        << native_->standardOutput() << native_->standardError();
  }

  void startPanel() {
    panel_.emplace(session_->launch(LIGHTSTRING_E2E_WAYLAND_CLIENT,
                                    {"panel", std::to_string(kPanelHeight), kPanelColourText}));
    ASSERT_TRUE(saysSoon(*panel_, "configured", kStartTimeout)) << panel_->standardError();
  }

  // Starts the program and waits for the strip: one of its pictures in the drawing's corner, or
  // where the screen cannot be read, a click on a bulb that stays with it while a later one
  // between the bulbs reaches `under`.
  void startStrip(Rgb beneath, const std::optional<ChildProcess>& under) {
    program_.emplace(session_->launch(
        LIGHTSTRING_PROGRAM, {},
        {{"LSAN_OPTIONS", "print_suppressions=0:suppressions=" + session_->leakSuppressions()}}));
    const bool shown = waitUntil(
        [&] {
          if (!program_->isRunning()) return true;
          if (const std::optional<ScreenImage> capture = session_->capture(kDrawing)) {
            const Frame frame = frames_.classify(*capture, beneath, session_->scale());
            return frame == Frame::Unlit || frame == Frame::A || frame == Frame::B;
          }
          const int before = pressesAt(*under, kBulb);
          return session_->clickAt(kBulb.x, kBulb.y) &&
                 clickReaches(*under, gapBetweenBulbs(frames_.outline())) &&
                 pressesAt(*under, kBulb) == before;
        },
        kStartTimeout, std::chrono::milliseconds(100));
    ASSERT_TRUE(shown && program_->isRunning())
        << "no strip at the output's corner; standard error:\n"
        << program_->standardError() << "what the window beneath was told:\n"
        << (under ? under->standardOutput() : std::string());
  }

  static int pressesAt(const ChildProcess& client, Point p) {
    return countLines(client.standardOutput(), "button " + text(p) + " pressed\n");
  }

  // Clicks at p and waits for `client` to tell of the press there.
  bool clickReaches(const ChildProcess& client, Point p) {
    const int before = pressesAt(client, p);
    return session_->clickAt(p.x, p.y) &&
           waitUntil([&] { return pressesAt(client, p) > before; }, kEventTimeout);
  }

  std::unique_ptr<WaylandSession> session_;
  std::optional<ChildProcess> native_, panel_, program_;
  LightStringFrames frames_;
};

#define SKIP_WITHOUT_SCREENSHOTS()                                                         \
  if (!session_->capture(Rect::ofSize(0, 0, 1, 1))) {                                      \
    GTEST_SKIP() << GetParam().name << " lets no client of ours read the screen's pixels"; \
  }

TEST_P(WaylandTableTest, AtTheCornerPixelExactAboveTheNativeWindowRaisedAndMadeFullscreen) {
  SKIP_WITHOUT_SCREENSHOTS();
  startNativeWindow();
  startStrip(kNativeColour, native_);
  const int scale = session_->scale();
  // The picture as it stays, a blink after the first (which may come before the surface knows
  // its output's scale).
  std::this_thread::sleep_for(std::chrono::milliseconds(kBlinkInterval));
  const PictureComparison before =
      frames_.compare(*session_->capture(kStripBox), kNativeColour, scale);
  EXPECT_TRUE(before.exact()) << "over the native window: " << before.describe();
  if (GetParam().nativeFullscreenAtStart) return;
  ASSERT_TRUE(session_->raiseAndMakeFullscreen(kNativeTitle))
      << "the native window was not made fullscreen";
  const PictureComparison after =
      frames_.compare(*session_->capture(kStripBox), kNativeColour, scale);
  EXPECT_TRUE(after.exact()) << "over the fullscreen window: " << after.describe();
}

TEST_P(WaylandTableTest, ClicksBetweenBulbsBelowAndRightOfTheDrawingReachTheNativeWindow) {
  startNativeWindow();
  startStrip(kNativeColour, native_);
  const Point gap = gapBetweenBulbs(frames_.outline());
  ASSERT_FALSE(frames_.outline().contains(gap.x, gap.y));
  const struct {
    const char* where;
    Point point;
  } cases[] = {
      {"between two bulbs", gap},
      {"below the drawing", {kBulb.x, kDrawnRows + 2}},
      {"right of the drawing", {kDrawnColumns + 50, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    // The window's own coordinates equal the output's: it lies at (0, 0), pushed by nothing.
    EXPECT_TRUE(clickReaches(*native_, c.point))
        << "no press at (" << text(c.point) << ") reached the native window:\n"
        << native_->standardOutput();
  }
}

TEST_P(WaylandTableTest, ABulbClickStaysWithTheStrip) {
  startNativeWindow();
  startStrip(kNativeColour, native_);
  ASSERT_TRUE(frames_.outline().contains(kBulb.x, kBulb.y));
  const int before = pressesAt(*native_, kBulb);
  ASSERT_TRUE(session_->clickAt(kBulb.x, kBulb.y));
  // A later click between the bulbs arrives: the one on the bulb would have come before it.
  ASSERT_TRUE(clickReaches(*native_, gapBetweenBulbs(frames_.outline())))
      << native_->standardOutput();
  EXPECT_EQ(pressesAt(*native_, kBulb), before) << "the click on a bulb reached the native window";
}

class KeyboardTest : public WaylandTableTest {
 protected:
  // The options window takes the keyboard when it shows, as a new window does; clicks between
  // the bulbs give it back to the native window until it has kept it for a second (the options
  // window may show a moment after the strip). The native window's output so far.
  std::size_t giveTheKeyboardToTheNativeWindow() {
    const Point gap = gapBetweenBulbs(frames_.outline());
    std::optional<std::chrono::steady_clock::time_point> since;
    const bool settled = waitUntil(
        [&] {
          if (!hasTheKeyboard(native_->standardOutput())) {
            since.reset();
            clickReaches(*native_, gap);
            return false;
          }
          if (!since) since = std::chrono::steady_clock::now();
          return std::chrono::steady_clock::now() - *since > std::chrono::seconds(1);
        },
        kStartTimeout, std::chrono::milliseconds(50));
    EXPECT_TRUE(settled) << "the native window did not keep the keyboard:\n"
                         << native_->standardOutput();
    return native_->standardOutput().size();
  }

  // Whether the client's last word on the keyboard is that it has it.
  static bool hasTheKeyboard(const std::string& output) {
    const std::size_t enter = output.rfind("keyboard enter\n");
    const std::size_t leave = output.rfind("keyboard leave\n");
    return enter != std::string::npos && (leave == std::string::npos || leave < enter);
  }
};

TEST_P(KeyboardTest, TheStripBlinkingLeavesItWithTheNativeWindow) {
  startNativeWindow();
  startStrip(kNativeColour, native_);
  const std::size_t focused = giveTheKeyboardToTheNativeWindow();
  std::this_thread::sleep_for(std::chrono::milliseconds(3 * kBlinkInterval));
  EXPECT_EQ(native_->standardOutput().find("keyboard leave", focused), std::string::npos)
      << native_->standardOutput();
}

TEST_P(KeyboardTest, ABulbClickLeavesItWithTheNativeWindow) {
  if (GetParam().bulbClickTakesTheKeyboard) GTEST_SKIP() << GetParam().bulbClickTakesTheKeyboard;
  startNativeWindow();
  startStrip(kNativeColour, native_);
  const std::size_t focused = giveTheKeyboardToTheNativeWindow();
  ASSERT_TRUE(session_->clickAt(kBulb.x, kBulb.y));
  ASSERT_TRUE(clickReaches(*native_, gapBetweenBulbs(frames_.outline())));
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * kBlinkInterval));
  EXPECT_EQ(native_->standardOutput().find("keyboard leave", focused), std::string::npos)
      << native_->standardOutput();
}

// Over a top panel the strip lies at (0, 0), pushed by nothing: its bulb over the panel takes the
// click, the cut-out beside it leaves the click to the panel, and (where the screen can be read)
// every pixel is the picture's or the panel's.
TEST_P(WaylandTableTest, OverATopPanelThatItDoesNotPush) {
  startPanel();
  startNativeWindow();
  // The pixels beneath are compared at the output's own size only.
  std::optional<ScreenImage> beneath;
  if (session_->scale() == 1) beneath = session_->capture(kStripBox);
  if (beneath) {
    ASSERT_EQ(beneath->pixel(900, kPanelHeight - 1), kPanelColour) << "no panel at the top";
  }
  startStrip(kPanelColour, panel_);
  // The pixels first: after the clicks the cursor is drawn over the strip.
  if (beneath) {
    const PictureComparison over =
        frames_.compare(*session_->capture(kStripBox), *beneath, kPanelColour);
    EXPECT_TRUE(over.exact()) << over.describe();
  }
  const Point gap = gapBetweenBulbs(frames_.outline());
  ASSERT_LT(gap.y, kPanelHeight);
  EXPECT_TRUE(clickReaches(*panel_, gap)) << "the cut-out over the panel kept the click";
  const int before = pressesAt(*panel_, kBulb);
  ASSERT_TRUE(session_->clickAt(kBulb.x, kBulb.y));
  ASSERT_TRUE(clickReaches(*panel_, gap));
  EXPECT_EQ(pressesAt(*panel_, kBulb), before) << "the bulb over the panel let the click through";
}

TEST_P(WaylandTableTest, BlinksAtItsInterval) {
  SKIP_WITHOUT_SCREENSHOTS();
  startNativeWindow();
  startStrip(kNativeColour, native_);
  std::vector<std::chrono::steady_clock::time_point> changes;
  std::vector<Frame> shown;
  waitUntil(
      [&] {
        const Frame frame =
            frames_.classify(*session_->capture(kDrawing), kNativeColour, session_->scale());
        if (frame != Frame::A && frame != Frame::B) return false;
        if (shown.empty() || shown.back() != frame) {
          shown.push_back(frame);
          changes.push_back(std::chrono::steady_clock::now());
        }
        return static_cast<int>(changes.size()) > kBlinkChanges;
      },
      std::chrono::milliseconds(kBlinkInterval * (kBlinkChanges + 4)),
      std::chrono::milliseconds(5));
  ASSERT_GT(static_cast<int>(changes.size()), kBlinkChanges) << "the lights did not blink";
  // The first change is when the looking began, not a blink.
  std::vector<long> intervals;
  for (std::size_t i = 2; i < changes.size(); ++i) {
    intervals.push_back(static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(changes[i] - changes[i - 1])
            .count()));
  }
  std::sort(intervals.begin(), intervals.end());
  const long median = intervals[intervals.size() / 2];
  EXPECT_LE(std::abs(median - kBlinkInterval), kBlinkTolerance)
      << "median interval " << median << " ms";
}

std::string rowName(const ::testing::TestParamInfo<WaylandRow>& row) { return row.param.name; }

// The compositor gone (and its XWayland with it) while the lights blink: they end within
// seconds, with one line on standard error and status 1, as on an X server that goes.
TEST_P(WaylandTableTest, EndsWithOneLineWhenTheCompositorCrashes) {
  startNativeWindow();
  startStrip(kNativeColour, native_);
  session_->crash();
  const std::optional<ExitStatus> status = program_->waitForExit(std::chrono::seconds(10));
  ASSERT_TRUE(status) << "the program still runs 10 s after the compositor went";
  EXPECT_TRUE(status->exitedWith(1)) << *status;
  const std::string error = program_->standardError();
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
  EXPECT_TRUE(error.starts_with("lightstring: ")) << error;
  program_.reset();
}

INSTANTIATE_TEST_SUITE_P(Compositors, WaylandTableTest, ::testing::ValuesIn(kRows), rowName);
INSTANTIATE_TEST_SUITE_P(Compositors, KeyboardTest, ::testing::ValuesIn(kRows), rowName);

}  // namespace
}  // namespace lightstring::e2e
