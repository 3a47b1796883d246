// What a watch of the strip showed of its blinking: whether frames A and B took strict turns, and
// at which of the five blink intervals.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ProgramWindows.h"

namespace lightstring::e2e {

struct BlinkReport {
  // How far the median stay of a frame may lie from the interval it is taken for: less than half
  // the 100 ms between two speeds, so no median is taken for two.
  static constexpr double kToleranceMilliseconds = 35;

  // Every span A or B, each after the other (no unlit picture, desktop or torn frame).
  bool alternates = false;
  // The median stay of a frame, leaving out the first and last spans (cut by the watch).
  double medianMilliseconds = 0;
  // The interval of 100, 200, 300, 400 or 500 ms within the tolerance of the median, if any.
  std::optional<int> interval;
  // "A 101, B 99, A 100 ..." for a failure message.
  std::string frames;

  // Needs at least four spans for a median of two inner ones; with fewer, interval stays empty.
  static BlinkReport of(const std::vector<FrameSpan>& spans);
};

// Whether the strip, watched for `watch`, blinks at `milliseconds` and at no other of the five
// speeds.
testing::AssertionResult blinksEvery(int milliseconds, ProgramWindows& program,
                                     std::chrono::milliseconds watch);

}  // namespace lightstring::e2e
