// The blink cycle on the screen: the unlit picture first, then frames A and B in strict turn,
// each for one interval, with the shape built once; what another window uncovers shows the frame
// of the moment.
#include <gtest/gtest.h>

#include <thread>

#include "BlinkReport.h"
#include "RunningProgram.h"
#include "TestWindow.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

TEST(BlinkTest, UnlitThenStrictlyAlternatingFramesEvery500MillisecondsAndNoNewShape) {
  XServerSession session;
  RunningProgram program(session);
  program.observer.watchShape(program.strip);
  const std::vector<FrameSpan> spans = program.watchFrames(std::chrono::milliseconds(3500));

  std::vector<FrameSpan> shown;  // what was on screen once anything was drawn
  for (const FrameSpan& span : spans) {
    if (span.frame != Frame::Desktop || !shown.empty()) shown.push_back(span);
  }
  ASSERT_GE(shown.size(), 6u) << BlinkReport::of(shown).frames;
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

  // Four more ticks, each seen on the screen, and the shape is still the one built at load, and
  // nobody re-sent it: a tick that rebuilt the shape would have done so by now.
  const PixelMask before = program.observer.shapeMask(program.strip, ShapeKind::Bounding);
  const std::vector<FrameSpan> later =
      program.watchFrames(std::chrono::milliseconds(4 * 500 + 250));
  EXPECT_GE(later.size(), 5u) << "fewer than four ticks seen";
  EXPECT_EQ(program.observer.shapeNotifications(program.strip), 0);
  EXPECT_EQ(program.observer.shapeMask(program.strip, ShapeKind::Bounding), before);
  EXPECT_EQ(before, program.frames.outline());
}

// A window that comes and goes over the strip just after a blink: once the strip has repainted what
// it uncovered, the whole strip shows the frame of that blink until the next one, not a frame
// drawn before it.
TEST(BlinkTest, WhatAWindowUncoversShowsTheFrameOfTheMoment) {
  XServerSession session;
  RunningProgram program(session);
  ASSERT_TRUE(program.waitForPlacement(std::chrono::seconds(5)));
  const auto shown = [&] {
    return program.frames.classify(program.captureStrip(), session.desktopColour());
  };
  ASSERT_TRUE(waitUntil([&] { return shown() == Frame::B; }, std::chrono::seconds(3)))
      << "the strip never got to frame B";

  // The repaint is over well within kSettled; the next blink is due 500 ms after the last.
  constexpr auto kSettled = std::chrono::milliseconds(150);
  constexpr auto kBeforeNextBlink = std::chrono::milliseconds(380);
  const struct {
    const char* name;
    Rect geometry;
  } covers[] = {{"over all of it", Rect::ofSize(0, 0, 1000, 50)},
                {"over part of it", Rect::ofSize(200, 0, 300, 40)}};
  for (int round = 0; round < 4; ++round) {
    const auto& cover = covers[round % 2];
    SCOPED_TRACE(std::string("a window ") + cover.name + ", round " + std::to_string(round));
    const Frame before = shown();
    ASSERT_TRUE(waitUntil([&] { return shown() != before; }, std::chrono::seconds(2)));
    const auto blink = Clock::now();
    const Frame current = shown();
    ASSERT_TRUE(current == Frame::A || current == Frame::B) << nameOf(current);
    {
      TestWindow window(session.displayName(),
                        {.geometry = cover.geometry, .title = "cover", .overrideRedirect = true});
    }
    std::this_thread::sleep_until(blink + kSettled);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        blink + kBeforeNextBlink - Clock::now());
    ASSERT_GT(left.count(), 0) << "the window took too long to come and go";
    for (const FrameSpan& span : program.watchFrames(left)) {
      EXPECT_EQ(nameOf(span.frame), nameOf(current))
          << "for " << span.milliseconds() << " ms, "
          << std::chrono::duration<double, std::milli>(span.start - blink).count()
          << " ms after the blink";
    }
  }
}

}  // namespace
}  // namespace lightstring::e2e
