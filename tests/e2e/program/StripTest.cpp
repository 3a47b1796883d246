// The light strip window as a user sees and clicks it: place, shape, pixels, clicks, focus,
// stacking.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <thread>

#include "CoverReturn.h"
#include "LightStringAnchors.h"
#include "RunningProgram.h"
#include "ShapePrinters.h"
#include "TestWindow.h"
#include "Wait.h"
#include "assets/ProgramIcon.h"

namespace lightstring::e2e {
namespace {

constexpr auto kSettle = std::chrono::seconds(5);
constexpr struct { int x, y; } kBulb1Body{16, 20};

class StripTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { session = new XServerSession(); }
  static void TearDownTestSuite() {
    delete session;
    session = nullptr;
  }

  void SetUp() override {
    // The window beneath: whatever lies under the strip, to tell where clicks land.
    beneath = std::make_unique<TestWindow>(
        session->displayName(), TestWindowOptions{.geometry = Rect::ofSize(0, 0, 1100, 200),
                                                  .colour = session->desktopColour(),
                                                  .title = "beneath"});
    program = std::make_unique<RunningProgram>(*session);
    ASSERT_TRUE(program->waitForPlacement(kSettle))
        << program->observer.rootGeometry(program->strip).value_or(Rect{});
  }
  void TearDown() override {
    program.reset();
    beneath.reset();
  }

  static XServerSession* session;
  std::unique_ptr<TestWindow> beneath;
  std::unique_ptr<RunningProgram> program;
};

XServerSession* StripTest::session = nullptr;

TEST_F(StripTest, ShapeIsExactlyTheDrawnPixelsAndInputNoMore) {
  const PixelMask bounding = program->observer.shapeMask(program->strip, ShapeKind::Bounding);
  const PixelMask input = program->observer.shapeMask(program->strip, ShapeKind::Input);
  EXPECT_EQ(bounding.count(), 6236);
  EXPECT_EQ(bounding, program->frames.outline());
  // The outline above is the program's own drawing: the hand-written pixels check it.
  for (const anchors::Pixel& pixel : anchors::kPixels) {
    SCOPED_TRACE(pixel.what);
    EXPECT_EQ(bounding.contains(pixel.x, pixel.y), !(pixel.unlit == anchors::kWhite));
  }
  // The server clips the input region by the bounding shape: what takes clicks is both.
  const PixelMask takesClicks = input.minus(input.minus(bounding));
  EXPECT_EQ(takesClicks, program->frames.outline());
}

TEST_F(StripTest, ScreenShowsThePicturesPixelsAndTheDesktopElsewhere) {
  const PictureComparison seen = program->frames.compare(
      ScreenImage::capture(program->x, Rect::ofSize(0, 0, 1000, 50)), session->desktopColour());
  EXPECT_TRUE(seen.exact()) << "pixels that are neither the picture nor the desktop: "
                            << seen.describe();
}

TEST_F(StripTest, ClicksPassThroughTheCutOutButNotThroughABulbAndNeverFocusTheStrip) {
  EXPECT_TRUE(clicksPassOnlyThroughTheCutOut(*program, *beneath));
  EXPECT_FALSE(program->observer.focusIsWithin(program->strip));
  EXPECT_NE(program->observer.activeWindow().value_or(None), program->strip);
}

// No manager frames it, moves it, lists it in a task bar or pager, or unmaps it with a workspace.
TEST_F(StripTest, IsAWindowNoManagerTakesOverAndIsAboveNormalWindows) {
  ASSERT_TRUE(program->observer.windowManagerCheck()) << "no window manager runs";
  EXPECT_TRUE(isUnmanaged(program->observer, program->strip));
  EXPECT_TRUE(program->observer.isAbove(program->strip, beneath->id()));
}

// openbox takes a press that reaches the root for a click on the desktop, and moves the focus
// and the active window there: a press on a bulb is the strip's.
TEST_F(StripTest, AClickOnABulbLeavesTheActiveWindowAndTheFocusWhereTheyWere) {
  program->actions.activate(beneath->id());
  ASSERT_TRUE(waitUntil([&] { return program->observer.activeWindow() == beneath->id(); },
                        std::chrono::seconds(3)))
      << "openbox never activated the window beneath";
  for (int click = 0; click < 3; ++click) {
    program->input.click(kBulb1Body.x, kBulb1Body.y);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(program->observer.activeWindow(), beneath->id()) << "click " << click;
    EXPECT_TRUE(program->observer.focusIsWithin(beneath->id())) << "click " << click;
    EXPECT_FALSE(program->observer.focusIsWithin(program->strip)) << "click " << click;
  }
}

// An always-on-top window mapped, raised or activated has the strip above it within a tenth of a
// second.
TEST_F(StripTest, IsAboveAnAlwaysOnTopWindowMappedRaisedOrActivated) {
  std::unique_ptr<TestWindow> cover;
  const struct {
    const char* name;
    std::function<void()> cover;
  } ways[] = {
      {"mapped",
       [&] {
         cover = std::make_unique<TestWindow>(
             session->displayName(),
             TestWindowOptions{
                 .geometry = Rect::ofSize(0, 0, 300, 40), .title = "cover", .above = true});
       }},
      {"raised", [&] { program->actions.raise(cover->id()); }},
      {"activated", [&] { program->actions.activate(cover->id()); }},
  };
  for (const auto& way : ways) {
    EXPECT_TRUE(returnsAboveTheCover(*program, way.name, [&] {
      way.cover();
      return cover->id();
    }));
  }
}

// Uncovered, the strip shows its picture again at once, not at its next blink: an override-
// redirect window of another program (it stays above the strip) covers it and goes, five times.
TEST_F(StripTest, ShowsItsPictureAgainAtOnceWhenUncovered) {
  constexpr Rgb kCoverColour{0x20, 0xC0, 0x40};
  // Blinking, it shows frame A or B; the unlit picture would be Qt's first painting, stale.
  const auto showsAFrame = [&] {
    const Frame shown = program->frames.classify(program->captureStrip(), session->desktopColour());
    return shown == Frame::A || shown == Frame::B;
  };
  ASSERT_TRUE(program->waitForNextFrame(std::chrono::seconds(2)) && showsAFrame())
      << "the strip does not blink";
  std::vector<double> back;
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    auto cover = std::make_unique<TestWindow>(
        session->displayName(), TestWindowOptions{.geometry = Rect::ofSize(0, 0, 1000, 50),
                                                  .colour = kCoverColour,
                                                  .title = "cover",
                                                  .overrideRedirect = true});
    ASSERT_TRUE(waitUntil(
        [&] {
          return ScreenImage::capture(program->x, Rect::ofSize(16, 20, 1, 1)).pixel(16, 20) ==
                 kCoverColour;
        },
        std::chrono::seconds(3)))
        << "the cover never covered the strip";
    cover.reset();
    const auto uncovered = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil(showsAFrame, std::chrono::seconds(2), std::chrono::milliseconds(1)))
        << "the strip never came back";
    back.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - uncovered)
            .count());
  }
  // A repaint left to the next blink comes back anywhere within its 500 ms; all five within a
  // fifth of that happen by chance once in three thousand runs. The repaint itself takes a few
  // milliseconds: the middle one of the five within 20 ms, whatever one slow capture on a busy
  // machine does.
  std::sort(back.begin(), back.end());
  RecordProperty("slowest_return_ms", std::to_string(back.back()));
  const std::string returns = "back after " + std::to_string(back[0]) + ", " +
                              std::to_string(back[1]) + ", " + std::to_string(back[2]) + ", " +
                              std::to_string(back[3]) + ", " + std::to_string(back[4]) + " ms";
  EXPECT_LT(back.back(), 100.0) << returns;
  EXPECT_LT(back[2], 20.0) << returns;
}

TEST_F(StripTest, ReturnsToItsPlaceWhenMovedOrResizedByAnotherClient) {
  const struct {
    const char* name;
    MoveMethod method;
    Rect to;
  } cases[] = {{"moved", MoveMethod::XMoveResize, Rect::ofSize(200, 300, 1000, 50)},
               {"resized", MoveMethod::XMoveResize, Rect::ofSize(0, 0, 400, 120)},
               {"moved by a pager", MoveMethod::NetMoveResize, Rect::ofSize(50, 80, 700, 60)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    program->actions.moveResize(program->strip, c.to, c.method);
    EXPECT_TRUE(program->waitForPlacement(std::chrono::seconds(3)))
        << program->observer.rootGeometry(program->strip).value_or(Rect{});
  }
}

// _NET_WM_ICON holds images as width, height, then width x height ARGB values, one after another.
std::map<int, PixelMask> iconMasks(const std::vector<unsigned long>& words) {
  std::map<int, PixelMask> masks;
  for (std::size_t i = 0; i + 2 <= words.size();) {
    const int width = static_cast<int>(words[i]);
    const int height = static_cast<int>(words[i + 1]);
    i += 2;
    PixelMask mask(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x, ++i) {
        if (i < words.size() && (words[i] >> 24) != 0) mask.set(x, y);
      }
    }
    masks.emplace(width, mask);
  }
  return masks;
}

TEST_F(StripTest, BothWindowsCarryTheProgramsNameClassAndIcon) {
  std::map<int, PixelMask> expected;
  for (const IconImage& image : programIcon()) {
    PixelMask mask(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (!image.transparentAt(x, y)) mask.set(x, y);
      }
    }
    expected.insert_or_assign(image.width(), mask);
  }
  const struct {
    const char* name;
    Window window;
    const char* title;
  } windows[] = {{"strip", program->strip, "lightstring"},
                 {"options", program->options, "Options"}};
  for (const auto& w : windows) {
    SCOPED_TRACE(w.name);
    ASSERT_NE(w.window, None);
    const auto wmClass = program->observer.wmClass(w.window);
    ASSERT_TRUE(wmClass);
    EXPECT_EQ(wmClass->first, "lightstring");
    EXPECT_EQ(wmClass->second, "lightstring");
    EXPECT_EQ(program->observer.title(w.window), w.title);
    const std::map<int, PixelMask> icons =
        iconMasks(program->observer.cardinals(w.window, "_NET_WM_ICON"));
    ASSERT_EQ(icons.count(16), 1u);
    ASSERT_EQ(icons.count(32), 1u);
    EXPECT_EQ(icons.at(16), expected.at(16));
    EXPECT_EQ(icons.at(32), expected.at(32));
  }
}

}  // namespace
}  // namespace lightstring::e2e
