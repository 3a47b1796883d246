// What a watch of the strip showed of its blinking.
#include "BlinkReport.h"

#include <cmath>

namespace lightstring::e2e {
namespace {

constexpr int kShortestInterval = 100;
constexpr int kLongestInterval = 500;
constexpr int kIntervalStep = 100;
constexpr std::size_t kFewestSpans = 4;

}  // namespace

BlinkReport BlinkReport::of(const std::vector<FrameSpan>& spans) {
  BlinkReport report;
  // A watch that saw nothing does not alternate; from here on the loop can only clear the flag, so
  // one bad span settles it.
  report.alternates = !spans.empty();
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Frame frame = spans[i].frame;
    if (frame != Frame::A && frame != Frame::B) report.alternates = false;
    if (i > 0 && frame == spans[i - 1].frame) report.alternates = false;
    report.frames += (i > 0 ? ", " : "") + nameOf(frame) + " " +
                     std::to_string(std::lround(spans[i].milliseconds()));
  }
  // The turns and the text are filled in by now, so a short watch still reports them, with the
  // median left at 0.
  if (spans.size() < kFewestSpans) return report;
  report.medianMilliseconds = medianInnerSpan(spans);
  for (int interval = kShortestInterval; interval <= kLongestInterval; interval += kIntervalStep) {
    // A median of 130 lies 30 from 100 and gives 100; one of 150 lies 50 from both 100 and 200 and
    // gives no interval.
    if (std::abs(report.medianMilliseconds - interval) < kToleranceMilliseconds) {
      report.interval = interval;
    }
  }
  return report;
}

testing::AssertionResult blinksEvery(int milliseconds, ProgramWindows& program,
                                     std::chrono::milliseconds watch) {
  const BlinkReport report = BlinkReport::of(program.watchFrames(watch));
  // An empty interval equals no number, so too few spans, or a median between two speeds, fail
  // here as well.
  if (report.interval == milliseconds) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "blinks at " << (report.interval ? std::to_string(*report.interval) : "no")
         << " ms (median " << report.medianMilliseconds << " ms), not " << milliseconds << ": "
         << report.frames;
}

}  // namespace lightstring::e2e
