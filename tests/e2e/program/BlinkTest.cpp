// The blink cycle on the screen: the unlit picture first, then frames A and B in strict turn,
// each for one interval, with the shape built once.
#include <gtest/gtest.h>

#include <thread>

#include "RunningProgram.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

TEST(BlinkTest, UnlitThenStrictlyAlternatingFramesEvery500MillisecondsAndNoNewShape) {
  XServerSession session;
  RunningProgram program(session);
  program.inspector.watchShape(program.strip);
  const std::vector<FrameSpan> spans = program.watchFrames(std::chrono::milliseconds(3500));

  std::vector<FrameSpan> shown;  // what was on screen once anything was drawn
  for (const FrameSpan& span : spans) {
    if (span.frame != Frame::Desktop || !shown.empty()) shown.push_back(span);
  }
  ASSERT_GE(shown.size(), 6u);
  EXPECT_EQ(shown.front().frame, Frame::Unlit);
  for (std::size_t i = 1; i < shown.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    ASSERT_NE(shown[i].frame, Frame::Mixed) << "a torn or mixed frame";
    ASSERT_NE(shown[i].frame, Frame::Unlit) << "the unlit picture came back";
    ASSERT_NE(shown[i].frame, Frame::Desktop);
    EXPECT_EQ(shown[i].frame, i % 2 == 1 ? Frame::A : Frame::B);
  }
  const double median = medianInnerSpan(shown);
  EXPECT_NEAR(median, 500.0, 50.0);

  // Twenty ticks later the shape is still the one built at load, and nobody re-sent it.
  const PixelMask before = program.inspector.shapeMask(program.strip, ShapeKind::Bounding);
  std::this_thread::sleep_for(std::chrono::milliseconds(20 * 500 + 250));
  EXPECT_EQ(program.inspector.shapeNotifications(program.strip), 0);
  EXPECT_EQ(program.inspector.shapeMask(program.strip, ShapeKind::Bounding), before);
  EXPECT_EQ(before, program.frames.outline());
}

}  // namespace
}  // namespace lightstring::e2e
