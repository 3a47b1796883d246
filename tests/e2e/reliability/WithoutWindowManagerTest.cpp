// The program on a bare X server with no window manager at all: the strip keeps its place, shape
// and stacking by itself, never takes the focus, and the options window still sets the speed.
#include <gtest/gtest.h>

#include <memory>

#include "BlinkReport.h"
#include "CoverReturn.h"
#include "OptionsClicks.h"
#include "PlacedProgramSuite.h"
#include "ShapePrinters.h"
#include "TestWindow.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

// One blink interval at the start-up speed, and room for a loaded machine.
constexpr auto kNextRepaint = std::chrono::milliseconds(500 + 700);
constexpr int kBulbX = 16, kBulbY = 20;  // on bulb 1's body

class WithoutWindowManagerTest : public PlacedProgramSuite<WithoutWindowManagerTest> {
 public:
  static XServerOptions sessionOptions() { return {.windowManager = false}; }

 protected:
  void SetUp() override {
    ASSERT_FALSE(session->hasWindowManager());
    PlacedProgramSuite::SetUp();
  }
};

TEST_F(WithoutWindowManagerTest, StripIsAtTheCornerAndCutToTheDrawing) {
  EXPECT_EQ(program->observer.topLevelOf(program->strip), program->strip) << "not reparented";
  EXPECT_EQ(program->observer.rootGeometry(program->strip), Rect::ofSize(0, 0, 1000, 50));
  const PixelMask bounding = program->observer.shapeMask(program->strip, ShapeKind::Bounding);
  const PixelMask input = program->observer.shapeMask(program->strip, ShapeKind::Input);
  EXPECT_EQ(bounding, program->frames.outline());
  EXPECT_EQ(input.minus(input.minus(bounding)), program->frames.outline())
      << "what takes clicks is the drawing";
}

// Mapped or raised over the strip, a window has it back above within a tenth of a second.
TEST_F(WithoutWindowManagerTest, StripReturnsOnTopWithinATenthOfASecondOfAWindowMappedOrRaised) {
  std::unique_ptr<TestWindow> cover;
  for (const char* way : {"mapped", "raised", "raised again"}) {
    EXPECT_TRUE(returnsAboveTheCover(*program, way, [&] {
      if (!cover) {
        cover = std::make_unique<TestWindow>(
            session->displayName(),
            TestWindowOptions{.geometry = Rect::ofSize(0, 0, 300, 40), .title = "cover"});
      } else {
        program->actions.raise(cover->id());
      }
      return cover->id();
    }));
  }
}

TEST_F(WithoutWindowManagerTest, StripNeverTakesTheFocusNotEvenWhenABulbIsClicked) {
  EXPECT_FALSE(program->observer.focusIsWithin(program->strip));
  program->input.click(kBulbX, kBulbY);
  // Two blinks later the program has handled the click, and any focus it took would show.
  ASSERT_TRUE(program->waitForNextFrame(kNextRepaint) && program->waitForNextFrame(kNextRepaint))
      << "the strip stopped blinking";
  EXPECT_FALSE(program->observer.focusIsWithin(program->strip))
      << "focus 0x" << std::hex << program->observer.inputFocus();
  EXPECT_TRUE(program->process.isRunning());
}

TEST_F(WithoutWindowManagerTest, OptionsWindowStillSetsTheSpeed) {
  ASSERT_NE(program->options, None);
  // With nobody to place it, the options window is where the toolkit put it.
  const std::optional<Rect> client = program->observer.rootGeometry(program->options);
  ASSERT_TRUE(client);
  EXPECT_EQ(client->width(), 121);
  EXPECT_EQ(client->height(), 113);
  OptionsClicks clicks(program->input, *client);
  clicks.sliderRight();
  clicks.apply();
  ASSERT_TRUE(program->waitForNextFrame(kNextRepaint)) << "the frame of the old speed never ended";
  const BlinkReport blink = BlinkReport::of(program->watchFrames(std::chrono::milliseconds(1500)));
  EXPECT_TRUE(blink.alternates) << blink.frames;
  EXPECT_EQ(blink.interval, 100) << blink.frames;
}

}  // namespace
}  // namespace lightstring::e2e
