// The strip on sway, as a user there sees and clicks it: a layer surface at the output's corner,
// over a native Wayland window and a top panel, its pixels exact, the clicks between its bulbs
// left to the window beneath.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LightStringFrames.h"
#include "SwaySession.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(30);
constexpr auto kEventTimeout = std::chrono::seconds(5);
// After a click that must not arrive, a later one that must is waited for: the first would have
// come before it.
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
// Bulb 2's body.
constexpr int kBulbX = 47;
constexpr int kBulbY = 20;
constexpr int kBlinkInterval = 500;  // ms: the options window's first speed
constexpr int kBlinkTolerance = 100;
constexpr int kBlinkChanges = 5;

struct Point {
  int x;
  int y;
};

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

class SwayStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sway_ = std::make_unique<SwaySession>();
    devices_.emplace(sway_->launch(
        LIGHTSTRING_E2E_WAYLAND_CLIENT,
        {"devices", std::to_string(SwaySession::kWidth), std::to_string(SwaySession::kHeight)}));
    ASSERT_TRUE(saysSoon(*devices_, "devices\n"))
        << devices_->standardOutput() << devices_->standardError();
  }

  void TearDown() override {
    if (program_) {
      program_->terminate();
      EXPECT_EQ(program_->standardError(), "") << "the program complained";
    }
    program_.reset();
    panel_.reset();
    native_.reset();
    devices_.reset();
    sway_.reset();
  }

  static bool saysSoon(const ChildProcess& child, const std::string& line,
                       std::chrono::milliseconds timeout = kEventTimeout) {
    return waitUntil([&] { return child.standardOutput().find(line) != std::string::npos; },
                     timeout);
  }

  void startNativeWindow() {
    native_.emplace(
        sway_->launch(LIGHTSTRING_E2E_WAYLAND_CLIENT, {"window", kNativeTitle, kNativeColourText}));
    // sway tiles the one window over the whole output (below a panel's zone, where there is one).
    const int height = SwaySession::kHeight - (panel_ ? kPanelHeight : 0);
    ASSERT_TRUE(saysSoon(
        *native_,
        "configured " + std::to_string(SwaySession::kWidth) + " " + std::to_string(height) + "\n",
        kStartTimeout))
        << native_->standardOutput() << native_->standardError();
  }

  void startPanel() {
    panel_.emplace(sway_->launch(LIGHTSTRING_E2E_WAYLAND_CLIENT,
                                 {"panel", std::to_string(kPanelHeight), kPanelColourText}));
    ASSERT_TRUE(saysSoon(*panel_, "configured", kStartTimeout)) << panel_->standardError();
  }

  // Starts the program and waits for one of its pictures in the drawing's corner.
  void startStrip(Rgb beneath) {
    program_.emplace(
        sway_->launch(LIGHTSTRING_PROGRAM, {},
                      {{"LSAN_OPTIONS", "suppressions=" LIGHTSTRING_LSAN_SUPPRESSIONS}}));
    const bool shown = waitUntil(
        [&] {
          const Frame frame = frames_.classify(sway_->capture(kDrawing), beneath);
          return frame == Frame::Unlit || frame == Frame::A || frame == Frame::B ||
                 !program_->isRunning();
        },
        kStartTimeout, std::chrono::milliseconds(100));
    ASSERT_TRUE(shown && program_->isRunning())
        << "no picture of the strip at the output's corner; standard error:\n"
        << program_->standardError();
  }

  int pressesAt(Point p) const {
    const std::string output = native_->standardOutput();
    const std::string line = "button " + text(p) + " pressed\n";
    int count = 0;
    for (std::size_t at = output.find(line); at != std::string::npos;
         at = output.find(line, at + 1)) {
      ++count;
    }
    return count;
  }

  // Clicks at p and waits for the native window to tell of the press there.
  bool clickReachesTheNativeWindow(Point p) {
    const int before = pressesAt(p);
    return sway_->clickAt(p.x, p.y) &&
           waitUntil([&] { return pressesAt(p) > before; }, kEventTimeout);
  }

  std::unique_ptr<SwaySession> sway_;
  std::optional<ChildProcess> devices_, native_, panel_, program_;
  LightStringFrames frames_;
};

TEST_F(SwayStripTest, AtTheCornerPixelExactAboveTheNativeWindowRaisedAndMadeFullscreen) {
  startNativeWindow();
  startStrip(kNativeColour);
  const PictureComparison before = frames_.compare(sway_->capture(kStripBox), kNativeColour);
  EXPECT_TRUE(before.exact()) << "over the tiled window: " << before.describe();

  const std::string window = std::string("[app_id=\"") + kNativeTitle + "\"] ";
  ASSERT_TRUE(sway_->command(window + "focus"));
  ASSERT_TRUE(sway_->command(window + "fullscreen enable"));
  // sway says the window is fullscreen: the command below matches only such a window.
  ASSERT_TRUE(
      waitUntil([&] { return sway_->command(window + "fullscreen enable"); }, kEventTimeout));
  ASSERT_TRUE(
      sway_->run("swaymsg", {"-t", "get_tree"}).value_or("").find("\"fullscreen_mode\": 1") !=
      std::string::npos)
      << "the native window was not made fullscreen";
  const PictureComparison after = frames_.compare(sway_->capture(kStripBox), kNativeColour);
  EXPECT_TRUE(after.exact()) << "over the fullscreen window: " << after.describe();
}

TEST_F(SwayStripTest, ClicksBetweenBulbsBelowAndRightOfTheDrawingReachTheNativeWindow) {
  startNativeWindow();
  startStrip(kNativeColour);
  const Point gap = gapBetweenBulbs(frames_.outline());
  ASSERT_FALSE(frames_.outline().contains(gap.x, gap.y));
  const struct {
    const char* where;
    Point point;
  } cases[] = {
      {"between two bulbs", gap},
      {"below the drawing", {kBulbX, kDrawnRows + 2}},
      {"right of the drawing", {kDrawnColumns + 50, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    // The window's own coordinates equal the output's: it lies at (0, 0), pushed by nothing.
    EXPECT_TRUE(clickReachesTheNativeWindow(c.point))
        << "no press at (" << text(c.point) << ") reached the native window:\n"
        << native_->standardOutput();
  }
}

TEST_F(SwayStripTest, ABulbClickStaysWithTheStrip) {
  startNativeWindow();
  startStrip(kNativeColour);
  const Point bulb{kBulbX, kBulbY};
  ASSERT_TRUE(frames_.outline().contains(bulb.x, bulb.y));
  ASSERT_TRUE(sway_->clickAt(bulb.x, bulb.y));
  const Point gap = gapBetweenBulbs(frames_.outline());
  ASSERT_TRUE(clickReachesTheNativeWindow(gap)) << native_->standardOutput();
  EXPECT_EQ(pressesAt(bulb), 0) << "the click on a bulb reached the native window";
}

// The options window takes the keyboard when it shows, as a new window does; given back to the
// native window, the keyboard stays there while the strip blinks and takes a click on a bulb.
TEST_F(SwayStripTest, NeverTakesTheKeyboard) {
  startNativeWindow();
  startStrip(kNativeColour);
  const std::size_t before = native_->standardOutput().size();
  ASSERT_TRUE(sway_->command(std::string("[app_id=\"") + kNativeTitle + "\"] focus"));
  ASSERT_TRUE(waitUntil(
      [&] { return native_->standardOutput().find("keyboard enter", before) != std::string::npos; },
      kEventTimeout))
      << "the native window did not get the keyboard back:\n"
      << native_->standardOutput();
  const std::size_t focused = native_->standardOutput().size();
  ASSERT_TRUE(sway_->clickAt(kBulbX, kBulbY));
  ASSERT_TRUE(clickReachesTheNativeWindow(gapBetweenBulbs(frames_.outline())));
  // Two blinks more.
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * kBlinkInterval));
  EXPECT_EQ(native_->standardOutput().find("keyboard leave", focused), std::string::npos)
      << native_->standardOutput();
}

TEST_F(SwayStripTest, OverATopPanelThatItDoesNotPush) {
  startPanel();
  startNativeWindow();
  const ScreenImage beneath = sway_->capture(kStripBox);
  ASSERT_EQ(beneath.pixel(900, kPanelHeight - 1), kPanelColour) << "no panel at the top";
  ASSERT_EQ(beneath.pixel(900, kPanelHeight), kNativeColour) << "no window below the panel";
  startStrip(kPanelColour);
  const PictureComparison over = frames_.compare(sway_->capture(kStripBox), beneath, kPanelColour);
  EXPECT_TRUE(over.exact()) << over.describe();
  // Nothing moved for the strip: the panel's zone is the same, and so the window below it.
  EXPECT_EQ(sway_->capture(Rect::ofSize(900, 0, 100, 50)).pixel(900, kPanelHeight), kNativeColour);
}

TEST_F(SwayStripTest, BlinksAtItsInterval) {
  startNativeWindow();
  startStrip(kNativeColour);
  std::vector<std::chrono::steady_clock::time_point> changes;
  std::vector<Frame> shown;
  waitUntil(
      [&] {
        const Frame frame = frames_.classify(sway_->capture(kDrawing), kNativeColour);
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

}  // namespace
}  // namespace lightstring::e2e
