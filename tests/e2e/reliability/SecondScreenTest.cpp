// The program on the second screen of an X server with two, as DISPLAY=:N.1 names it: the strip
// takes the corner of that screen, and keeps above a window mapped there.
#include <gtest/gtest.h>

#include <memory>

#include "CoverReturn.h"
#include "PlacedProgramSuite.h"
#include "TestWindow.h"

namespace lightstring::e2e {
namespace {

class SecondScreenTest : public PlacedProgramSuite<SecondScreenTest> {
 public:
  static XServerOptions sessionOptions() {
    return {.windowManager = false, .screens = 2, .screen = 1};
  }
};

TEST_F(SecondScreenTest, StripReturnsAboveAWindowMappedAtTheCornerOfItsScreen) {
  Display* display = program->x.display();
  ASSERT_EQ(ScreenCount(display), 2);
  ASSERT_EQ(program->x.root(), RootWindow(display, 1));
  ASSERT_EQ(program->observer.topLevelOf(program->strip), program->strip)
      << "the strip is not among screen 1's root's children";
  std::unique_ptr<TestWindow> cover;
  EXPECT_TRUE(returnsAboveTheCover(*program, "a window mapped at the corner of its screen", [&] {
    cover = std::make_unique<TestWindow>(
        session->displayName(),
        TestWindowOptions{.geometry = Rect::ofSize(0, 0, 300, 40), .title = "cover"});
    return cover->id();
  }));
}

}  // namespace
}  // namespace lightstring::e2e
