// lightstring.exe under Wine on a private X session.
#include "WineProgram.h"

#include <stdexcept>
#include <string>
#include <thread>

#include "Wait.h"

namespace lightstring::e2e {
namespace {

// Wine may still be setting up its prefix on a slow machine.
constexpr auto kStartTimeout = std::chrono::seconds(60);
// The wineserver stays a few seconds after its last program by default.
constexpr auto kWineserverExitTimeout = std::chrono::seconds(20);
constexpr auto kCaptureInterval = std::chrono::milliseconds(10);
constexpr Rect kDrawnArea{0, 0, 850, 28};
constexpr Rect kStripPlace{0, 0, 1000, 50};
constexpr const char* kWindowClass = "lightstring.exe";

}  // namespace

EnvironmentChanges wineEnvironment() {
  EnvironmentChanges environment{{"WINEDEBUG", "-all"}, {"WINEDLLOVERRIDES", "mscoree,mshtml="}};
  if (*LIGHTSTRING_WINEPREFIX) environment.emplace("WINEPREFIX", LIGHTSTRING_WINEPREFIX);
  return environment;
}

WineProgram::WineProgram(XServerSession& s)
    : session(s),
      x(s.displayName()),
      process(s.launchProgram(LIGHTSTRING_WINE, {LIGHTSTRING_WINDOWS_PROGRAM}, wineEnvironment())) {
  const auto found = inspector.waitForClient(
      {.pid = process.pid(), .title = "", .wmClass = kWindowClass}, kStartTimeout);
  if (!found) throw std::runtime_error("the strip never appeared: " + process.standardError());
  strip = *found;
  options = inspector
                .waitForClient({.pid = process.pid(), .title = "Options", .wmClass = kWindowClass},
                               kStartTimeout)
                .value_or(None);
}

WineProgram::~WineProgram() {
  if (process.isRunning()) process.terminate();
  ChildProcess wait = ChildProcess::launch(LIGHTSTRING_WINESERVER, {"--wait"}, wineEnvironment());
  if (!wait.waitForExit(kWineserverExitTimeout)) wait.terminate();
}

bool WineProgram::waitForPlacement(std::chrono::milliseconds timeout) {
  return waitUntil([&] { return inspector.rootGeometry(strip) == kStripPlace; }, timeout);
}

std::vector<FrameSpan> WineProgram::watchFrames(std::chrono::milliseconds duration) {
  std::vector<FrameSpan> spans;
  const auto end = Clock::now() + duration;
  while (Clock::now() < end) {
    const auto at = Clock::now();
    const Frame frame =
        frames.classify(ScreenImage::capture(x, kDrawnArea), session.desktopColour());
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

}  // namespace lightstring::e2e
