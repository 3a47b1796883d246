// The program started on a private X session.
#include "RunningProgram.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "Wait.h"

namespace lightstring::e2e {
namespace {
constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr auto kCaptureInterval = std::chrono::milliseconds(10);
constexpr Rect kDrawnArea{0, 0, 850, 28};
}  // namespace

namespace {

EnvironmentChanges programEnvironment(const XServerSession& session, EnvironmentChanges extra) {
  extra.emplace("XDG_RUNTIME_DIR", session.temporaryDirectory().string());
  extra.emplace("LSAN_OPTIONS", "suppressions=" LIGHTSTRING_LSAN_SUPPRESSIONS);
  return extra;
}

}  // namespace

RunningProgram::RunningProgram(XServerSession& s, const EnvironmentChanges& environment)
    : session(s),
      x(s.displayName()),
      process(s.launchProgram(LIGHTSTRING_PROGRAM, {}, programEnvironment(s, environment))) {
  const auto found =
      inspector.waitForClient({.pid = process.pid(), .title = "lightstring"}, kStartTimeout);
  if (!found) throw std::runtime_error("the strip never appeared: " + process.standardError());
  strip = *found;
  options = inspector.waitForClient({.pid = process.pid(), .title = "Options"}, kStartTimeout)
                .value_or(None);
}

RunningProgram::~RunningProgram() {
  if (process.isRunning()) process.terminate();
}

bool RunningProgram::waitForPlacement(std::chrono::milliseconds timeout) {
  return waitUntil([&] { return inspector.rootGeometry(strip) == Rect{0, 0, 1000, 50}; }, timeout);
}

ScreenImage RunningProgram::captureStrip() { return ScreenImage::capture(x, kDrawnArea); }

std::vector<FrameSpan> RunningProgram::watchFrames(std::chrono::milliseconds duration) {
  std::vector<FrameSpan> spans;
  const auto end = Clock::now() + duration;
  while (Clock::now() < end) {
    const auto at = Clock::now();
    const Frame frame = frames.classify(captureStrip(), session.desktopColour());
    if (spans.empty() || spans.back().frame != frame) {
      if (!spans.empty()) spans.back().end = at;
      spans.push_back({frame, at, at});
    } else {
      spans.back().end = at;
    }
    std::this_thread::sleep_for(kCaptureInterval);
  }
  return spans;
}

double medianInnerSpan(const std::vector<FrameSpan>& spans) {
  std::vector<double> lengths;
  for (std::size_t i = 1; i + 1 < spans.size(); ++i) lengths.push_back(spans[i].milliseconds());
  if (lengths.empty()) return 0;
  std::sort(lengths.begin(), lengths.end());
  return lengths[lengths.size() / 2];
}

}  // namespace lightstring::e2e
