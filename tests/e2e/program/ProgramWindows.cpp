// A started lightstring seen from outside.
#include "ProgramWindows.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "Wait.h"

namespace lightstring::e2e {
namespace {
// Starts the checks on a running program by finding its strip and options windows through its
// process id, then judges them by screen captures, window properties and real clicks. Frame
// watching classifies repeated captures of a fixed screen area into timed spans, which are reduced
// to a median length. The captures and the click points are root coordinates that hold only while
// the strip is at the screen's top-left corner, so wait for placement first. The click check tells
// a blocked click from a passed one by which press reaches a window beneath first.
constexpr auto kCaptureInterval = std::chrono::milliseconds(10);
constexpr Rect kDrawnArea = Rect::ofSize(0, 0, 850, 28);
constexpr Rect kStripPlace = Rect::ofSize(0, 0, 1000, 50);
// Row 30 is clear in every picture; (16, 20) is bulb 1's body.
constexpr int kCutOutX = 16, kCutOutY = 30;
constexpr int kBulbX = 16, kBulbY = 20;
constexpr auto kClickReachesTimeout = std::chrono::seconds(3);
constexpr auto kLaterClickInterval = std::chrono::milliseconds(100);
}  // namespace

ProgramWindows::ProgramWindows(XServerSession& s, ChildProcess started, WindowQuery stripQuery,
                               WindowQuery optionsQuery, std::chrono::milliseconds timeout)
    : session(s), x(s.displayName()), process(std::move(started)) {
  // Both searches are tied to this process, so a window of another program cannot be taken for the
  // strip or the options.
  stripQuery.pid = optionsQuery.pid = process.pid();
  const auto found = observer.waitForClient(stripQuery, timeout);
  if (!found) {
    // A constructor that throws never gets its destructor run, so the process has to be ended
    // here.
    process.terminate();
    throw std::runtime_error("the strip never appeared: " + process.standardError());
  }
  strip = *found;
  // A missing options window is no failure: it is stored as None. This wait gets the full timeout
  // again, so construction can take up to about twice `timeout`.
  options = observer.waitForClient(optionsQuery, timeout).value_or(None);
}

ProgramWindows::~ProgramWindows() {
  if (process.isRunning()) process.terminate();
}

bool ProgramWindows::waitForPlacement(std::chrono::milliseconds timeout) {
  // An empty geometry compares unequal to the place, so a window that cannot be measured just
  // keeps the wait going.
  return waitUntil([&] { return observer.rootGeometry(strip) == kStripPlace; }, timeout);
}

ScreenImage ProgramWindows::captureStrip() { return ScreenImage::capture(x, kDrawnArea); }

bool ProgramWindows::waitForNextFrame(std::chrono::milliseconds timeout) {
  const auto shown = [&] { return frames.classify(captureStrip(), session.desktopColour()); };
  // Taken once, before the wait. If it is Mixed itself, the first unmixed frame ends the wait.
  const Frame now = shown();
  return waitUntil(
      [&] {
        const Frame frame = shown();
        return frame != now && frame != Frame::Mixed;
      },
      timeout, kCaptureInterval);
}

// Captures at 0, 10 and 20 ms showing A, A, B give A from 0 to 20 and B from 20 to 20. The first
// and last spans are cut by the watch's limits, so their lengths say nothing about the speed.
std::vector<FrameSpan> ProgramWindows::watchFrames(std::chrono::milliseconds duration) {
  std::vector<FrameSpan> spans;
  const auto end = Clock::now() + duration;
  while (Clock::now() < end) {
    const auto at = Clock::now();
    const Frame frame = frames.classify(captureStrip(), session.desktopColour());
    if (spans.empty() || spans.back().frame != frame) {
      // The old span ends where the new one starts, which leaves no gap between spans.
      if (!spans.empty()) spans.back().end = at;
      spans.push_back({frame, at, at});
    } else {
      spans.back().end = at;
    }
    std::this_thread::sleep_for(kCaptureInterval);
  }
  return spans;
}

std::optional<Rect> ProgramWindows::waitForActiveOptions(std::chrono::milliseconds timeout) {
  // Without this, a missing options window would match "no active window", as both are None below.
  if (options == None) return std::nullopt;
  if (!waitUntil([&] { return observer.activeWindow().value_or(None) == options; }, timeout)) {
    return std::nullopt;
  }
  return observer.rootGeometry(options);
}

testing::AssertionResult clicksPassOnlyThroughTheCutOut(ProgramWindows& program,
                                                        TestWindow& beneath) {
  const struct {
    const char* name;
    int x, y;
    bool passes;
  } clicks[] = {
      {"below the drawing", 16, 30, true},
      {"between bulbs 1 and 2, inside the drawn rows", 31, 20, true},
      {"where the crest of bulbs 25 and 26 is cut off", 806, 4, true},
      {"right of the picture", 900, 10, true},
      {"on bulb 1's body", kBulbX, kBulbY, false},
      {"on bulb 26's body", 820, 20, false},
      {"on the wire", 31, 0, false},
  };
  const auto hasPress = [](const TestWindowLog& log) { return !log.buttonPresses.empty(); };
  for (const auto& c : clicks) {
    // Leaves only this case's presses in the log, so its front is the first press the case caused.
    beneath.clearLog();
    program.input.click(c.x, c.y);
    bool arrived = false;
    if (c.passes) {
      arrived = beneath.waitFor(hasPress, kClickReachesTimeout);
    } else {
      // Events reach the window beneath in the order the server makes them: once a later click
      // on the cut-out has arrived, the first would have too.
      arrived =
          clickUntilAPressArrives(program.input, beneath, kCutOutX, kCutOutY, kClickReachesTimeout);
    }
    if (!arrived) {
      return testing::AssertionFailure()
             << "no click reached the window beneath (" << c.name << " at " << c.x << ", " << c.y
             << (c.passes ? ")" : ", then below the drawing)");
    }
    // The front, not the latest: had the click on bulb 1 at (16, 20) gone through, it would
    // precede the later one at (16, 30) and fail the comparison.
    const TestWindowLog::Button first = beneath.log().buttonPresses.front();
    const int expectedX = c.passes ? c.x : kCutOutX;
    const int expectedY = c.passes ? c.y : kCutOutY;
    if (first.rootX != expectedX || first.rootY != expectedY) {
      return testing::AssertionFailure()
             << "the window beneath got a click at " << first.rootX << ", " << first.rootY
             << " where the first was " << c.name;
    }
  }
  return testing::AssertionSuccess();
}

// The log must be empty on entry, since a press already in it counts as an arrival. Clicks repeat
// until one is logged or the deadline has passed.
bool clickUntilAPressArrives(InputDriver& input, TestWindow& beneath, int x, int y,
                             std::chrono::milliseconds timeout) {
  const auto hasPress = [](const TestWindowLog& log) { return !log.buttonPresses.empty(); };
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    input.click(x, y);
    if (beneath.waitFor(hasPress, kLaterClickInterval)) return true;
  }
  return false;
}

testing::AssertionResult hasFixedSize(const WindowObserver& observer, Window window, int width,
                                      int height) {
  const auto hints = observer.normalHints(window);
  if (!hints) return testing::AssertionFailure() << "no WM_NORMAL_HINTS";
  // The flags tell which fields of the hints are set; without these two the sizes compared below
  // mean nothing.
  if (!(hints->flags & PMinSize) || !(hints->flags & PMaxSize)) {
    return testing::AssertionFailure() << "no minimum and maximum size in WM_NORMAL_HINTS";
  }
  if (hints->min_width != width || hints->max_width != width || hints->min_height != height ||
      hints->max_height != height) {
    return testing::AssertionFailure()
           << "minimum " << hints->min_width << " x " << hints->min_height << ", maximum "
           << hints->max_width << " x " << hints->max_height;
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult isUnmanaged(const WindowObserver& observer, Window window) {
  if (!observer.isOverrideRedirect(window))
    return testing::AssertionFailure() << "not override-redirect";
  // A window manager that frames a window reparents it, so its top-level is then the frame and not
  // itself.
  if (observer.topLevelOf(window) != window) {
    return testing::AssertionFailure() << "framed by " << observer.topLevelOf(window);
  }
  if (const std::optional<long> state = observer.wmState(window)) {
    return testing::AssertionFailure() << "WM_STATE " << *state;
  }
  const std::vector<Window> clients = observer.clientList();
  if (std::find(clients.begin(), clients.end(), window) != clients.end()) {
    return testing::AssertionFailure() << "in the manager's client list";
  }
  return testing::AssertionSuccess();
}

double medianInnerSpan(const std::vector<FrameSpan>& spans) {
  std::vector<double> lengths;
  // Drops the first and last spans. Writing `i + 1 < size` instead of `i < size - 1` keeps an
  // empty list from wrapping the unsigned size. Fewer than three spans leave nothing, and the
  // result is 0.
  for (std::size_t i = 1; i + 1 < spans.size(); ++i) lengths.push_back(spans[i].milliseconds());
  if (lengths.empty()) return 0;
  std::sort(lengths.begin(), lengths.end());
  // With an even count this is the upper of the two middle values: 90, 100, 110, 120 gives 110.
  return lengths[lengths.size() / 2];
}

}  // namespace lightstring::e2e
