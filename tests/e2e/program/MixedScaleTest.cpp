// The options window at the scale of the monitor it is on: two monitors side by side (RandR 1.5
// monitors over one wide screen), each with its own Qt scale factor, both ways round; and one
// monitor at 1x, 1.5x and 2x. Wherever the window is, its client area is the design's 121 x 113
// at that scale, "Apply" shows whole (its text where the 1x window shows it, at that scale), and
// nothing shows below it: the interval box "500" stays hidden. The slider's handle shows whole
// at each of its five positions, at each scale.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <thread>

#include "ProcessStats.h"
#include "RunningProgram.h"
#include "ScreenImage.h"
#include "ShapePrinters.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

constexpr int kClientWidth = 121, kClientHeight = 113;
constexpr Rect kApply = Rect::ofSize(8, 80, 105, 25);  // at 1x, in the client area
constexpr Rect kSliderBox = Rect::ofSize(8, 24, 105, 33);
constexpr int kMonitorWidth = 1200, kHeight = 1000;

bool dark(Rgb c) { return c.red + c.green + c.blue < 300; }

Rect scaled(const Rect& r, double scale) {
  return Rect::ofSize(static_cast<int>(std::lround(r.left * scale)),
                      static_cast<int>(std::lround(r.top * scale)),
                      static_cast<int>(std::lround(r.width() * scale)),
                      static_cast<int>(std::lround(r.height() * scale)));
}

Rect offset(const Rect& r, int dx, int dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// What the window shows at one scale: its client area's size, the box of the text's ink inside
// the "Apply" button (relative to the button), and whether any ink lies below the button.
struct Look {
  Rect client;
  Rect applyInk;
  int inkBelowApply = 0;
  friend bool operator==(const Look&, const Look&) = default;
};

Look lookAt(XConnection& x, const Rect& client, double scale) {
  const ScreenImage screen = ScreenImage::capture(x, client);
  const Rect button = offset(scaled(kApply, scale), client.left, client.top);
  // The button's own border is left out: a few pixels in from its edges.
  const int margin = static_cast<int>(std::lround(4 * scale));
  const Rect inside = Rect::ofSize(button.left + margin, button.top + margin,
                                   button.width() - 2 * margin, button.height() - 2 * margin);
  Look look{client, {}, 0};
  if (client.contains(inside.left, inside.top) &&
      client.contains(inside.right - 1, inside.bottom - 1)) {
    look.applyInk = offset(screen.select(inside, dark).bounds(), margin, margin);
  }
  const int below = button.bottom + static_cast<int>(std::lround(2 * scale));
  if (below < client.bottom) {
    look.inkBelowApply =
        screen.select(Rect{client.left, below, client.right, client.bottom}, dark).count();
  }
  return look;
}

// Where a row of the slider's box shows anything but the box's background: the columns from the
// first such pixel to the last, in root coordinates; empty when the row is all background.
struct Span {
  int left = 0, right = 0;
  int width() const { return right - left; }
};

Span inkOnRow(const ScreenImage& screen, const Rect& inside, int y) {
  const Rgb background = screen.pixel(inside.left, inside.top);
  const auto differs = [&](Rgb c) {
    return std::abs(c.red - background.red) + std::abs(c.green - background.green) +
               std::abs(c.blue - background.blue) >
           30;
  };
  const Rect bounds = screen.select(Rect{inside.left, y, inside.right, y + 1}, differs).bounds();
  if (bounds.isEmpty()) return {};
  return {inside.left + bounds.left, inside.left + bounds.right};
}

// The inside of the slider's box as the screen shows it: within the lines of its border, which Qt
// draws where the rounding at each scale puts them. `box` is the box's rectangle, give or take a
// pixel; the window's background lies around it.
std::optional<Rect> insideOfBorder(const ScreenImage& screen, const Rect& box) {
  const Rgb background = screen.pixel(box.left - 2, box.top + box.height() / 2);
  // From (x, y) by (dx, dy), the first coordinate past the first run of pixels that are not
  // background.
  const auto pastTheLine = [&](int x, int y, int dx, int dy) -> std::optional<int> {
    bool inLine = false;
    for (int i = 0; i < 8; ++i, x += dx, y += dy) {
      const bool line = !(screen.pixel(x, y) == background);
      if (inLine && !line) return dx ? x : y;
      inLine = inLine || line;
    }
    return std::nullopt;
  };
  const auto top = pastTheLine(box.left + box.width() / 2, box.top - 2, 0, 1);
  if (!top) return std::nullopt;
  const auto left = pastTheLine(box.left - 2, *top, 1, 0);
  const auto right = pastTheLine(box.right + 1, *top, -1, 0);
  if (!left || !right) return std::nullopt;
  return Rect{*left, *top, *right + 1, box.bottom - 2};
}

// The widest row of the handle alone, at the start-up's position 1 (left end): above the groove,
// where nothing but the handle is drawn, so its ink is the handle's width. The groove and the
// ticks reach across the box.
std::optional<int> handleRow(const ScreenImage& screen, const Rect& inside) {
  std::optional<int> row;
  int widest = 0;
  for (int y = inside.top; y < inside.bottom; ++y) {
    const Span ink = inkOnRow(screen, inside, y);
    if (ink.width() > widest && ink.width() < inside.width() / 3) {
      widest = ink.width();
      row = y;
    } else if (row && ink.width() >= inside.width() / 3) {
      break;  // the groove
    }
  }
  return row;
}

// Two monitors side by side on one screen, as RandR 1.5 tells them to Qt; proven by xrandr's
// own list.
testing::AssertionResult splitIntoTwoMonitors(XServerSession& session) {
  const EnvironmentChanges display{{"DISPLAY", session.displayName()}};
  const std::string size =
      std::to_string(kMonitorWidth) + "/300x" + std::to_string(kHeight) + "/300";
  for (const auto& args :
       {std::vector<std::string>{"--setmonitor", "left", size + "+0+0", "screen"},
        {"--setmonitor", "right", size + "+" + std::to_string(kMonitorWidth) + "+0", "none"}}) {
    ChildProcess xrandr = ChildProcess::launch(LIGHTSTRING_XRANDR, args, display);
    const auto status = xrandr.waitForExit(std::chrono::seconds(10));
    if (!status || !status->exitedWith(0)) {
      return testing::AssertionFailure() << "xrandr " << args[1] << ": " << xrandr.standardError();
    }
  }
  ChildProcess list = ChildProcess::launch(LIGHTSTRING_XRANDR, {"--listmonitors"}, display);
  list.waitForExit(std::chrono::seconds(10));
  if (list.standardOutput().find("Monitors: 2") == std::string::npos) {
    return testing::AssertionFailure() << "xrandr lists: " << list.standardOutput();
  }
  return testing::AssertionSuccess();
}

class ScaleTest : public testing::Test {
 protected:
  // Puts the options window's client area at (`left`, 200) and waits until its size is the
  // design's at `scale`; returns what it then shows.
  std::optional<Look> showOptionsAt(int left, double scale) {
    const auto now = program->observer.rootGeometry(program->options);
    if (!now) return std::nullopt;
    program->actions.moveResize(program->options,
                                Rect::ofSize(left, 200, now->width(), now->height()),
                                MoveMethod::NetMoveResize);
    const int width = static_cast<int>(std::lround(kClientWidth * scale));
    const int height = static_cast<int>(std::lround(kClientHeight * scale));
    std::optional<Rect> client;
    waitUntil(
        [&] {
          client = program->observer.rootGeometry(program->options);
          return client && client->left == left && std::abs(client->width() - width) <= 1 &&
                 std::abs(client->height() - height) <= 1;
        },
        std::chrono::seconds(5));
    if (!client) return std::nullopt;
    // The repaint at the new size follows the resize: the look counts once "Apply" shows its text
    // and two looks in a row agree.
    std::optional<Look> look;
    waitUntil(
        [&] {
          const Look seen = lookAt(program->x, *client, scale);
          const bool settled = look == seen && !seen.applyInk.isEmpty();
          look = seen;
          return settled;
        },
        std::chrono::seconds(5), std::chrono::milliseconds(50));
    return look;
  }

  // The window as a user would see it at `scale`, against the window at 1x.
  static void expectDrawnWholeAt(const Look& look, const Look& reference, double scale) {
    const Rect expectedInk = scaled(reference.applyInk, scale);
    const int tolerance = static_cast<int>(std::ceil(3 * scale));
    EXPECT_NEAR(look.client.width(), kClientWidth * scale, 1) << look.client;
    EXPECT_NEAR(look.client.height(), kClientHeight * scale, 1) << look.client;
    EXPECT_FALSE(look.applyInk.isEmpty()) << "no text on Apply";
    EXPECT_NEAR(look.applyInk.left, expectedInk.left, tolerance) << look.applyInk;
    EXPECT_NEAR(look.applyInk.width(), expectedInk.width(), tolerance) << look.applyInk;
    EXPECT_NEAR(look.applyInk.height(), expectedInk.height(), tolerance) << look.applyInk;
    EXPECT_EQ(look.inkBelowApply, 0) << "something shows below Apply, such as the box with 500";
  }

  void start(const XServerOptions& options, const EnvironmentChanges& environment,
             bool twoMonitors) {
    session = std::make_unique<XServerSession>(options);
    if (twoMonitors) {
      ASSERT_TRUE(splitIntoTwoMonitors(*session));
    }
    program = std::make_unique<RunningProgram>(*session, environment);
    ASSERT_NE(program->options, None);
    ASSERT_TRUE(program->waitForActiveOptions(std::chrono::seconds(5)));
  }

  // The program started anew on one monitor at QT_SCALE_FACTOR `scale`; what its options window
  // shows once at (300, 200).
  std::optional<Look> optionsAloneAtScale(double scale) {
    program.reset();
    std::ostringstream factor;
    factor << scale;
    start({.width = kMonitorWidth, .height = kHeight}, {{"QT_SCALE_FACTOR", factor.str()}}, false);
    if (HasFatalFailure()) return std::nullopt;
    return showOptionsAt(300, scale);
  }

  std::unique_ptr<XServerSession> session;
  std::unique_ptr<RunningProgram> program;
};

struct MonitorsCase {
  const char* name;
  double left, right;  // the monitors' scale factors
  friend void PrintTo(const MonitorsCase& c, std::ostream* out) { *out << c.name; }
};

class MixedScaleTest : public ScaleTest, public testing::WithParamInterface<MonitorsCase> {
 protected:
  // The program started on two monitors side by side, at the case's scale factors.
  void startOnBothMonitors() {
    std::ostringstream factors;
    factors << GetParam().left << ";" << GetParam().right;
    start({.width = 2 * kMonitorWidth, .height = kHeight},
          {{"QT_SCREEN_SCALE_FACTORS", factors.str()}}, true);
  }
};

// The window goes to the 1x monitor (its look there is the measure), to the 2x one, and back.
TEST_P(MixedScaleTest, TheOptionsWindowFollowsTheScaleOfItsMonitor) {
  const MonitorsCase& monitors = GetParam();
  ASSERT_NO_FATAL_FAILURE(startOnBothMonitors());
  const struct {
    int left;
    double scale;
  } places[] = {{300, monitors.left}, {kMonitorWidth + 300, monitors.right}, {300, monitors.left}};
  const auto atOne = monitors.left == 1 ? places[0] : places[1];
  const auto reference = showOptionsAt(atOne.left, 1);
  ASSERT_TRUE(reference);
  ASSERT_FALSE(reference->applyInk.isEmpty()) << "no text on Apply at 1x";
  for (const auto& place : places) {
    SCOPED_TRACE("at x " + std::to_string(place.left) + ", scale " + std::to_string(place.scale));
    const auto look = showOptionsAt(place.left, place.scale);
    ASSERT_TRUE(look);
    expectDrawnWholeAt(*look, *reference, place.scale);
  }
}

// Each place the window is put, in device pixels of the screen: across the border between the
// monitors (where a window resized for the monitor its centre is on would carry its centre over
// the border), on the lower half and the right part of either monitor, and back.
constexpr struct {
  int left, top;
} kPlacesToSettle[] = {{1085, 200}, {1100, 200}, {1130, 200}, {1190, 200}, {300, 700},
                       {1500, 700}, {2000, 200}, {1100, 700}, {300, 200}};

constexpr auto kMostBusyWhileWatched = std::chrono::milliseconds(500);

// Wherever the window is put, it takes the size of the monitor that holds its centre, once, and
// keeps it: over two seconds its size changes at most once, then never again, the program is
// mostly idle, and the window shows whole at that size.
TEST_P(MixedScaleTest, TheOptionsWindowSettlesAtOneSizeWhereverItIsPut) {
  const MonitorsCase& monitors = GetParam();
  ASSERT_NO_FATAL_FAILURE(startOnBothMonitors());
  const auto reference = showOptionsAt(monitors.left == 1 ? 300 : kMonitorWidth + 300, 1);
  ASSERT_TRUE(reference);
  for (const auto& place : kPlacesToSettle) {
    SCOPED_TRACE("put at " + std::to_string(place.left) + ", " + std::to_string(place.top));
    const auto before = program->observer.rootGeometry(program->options);
    ASSERT_TRUE(before);
    program->actions.moveResize(
        program->options, Rect::ofSize(place.left, place.top, before->width(), before->height()),
        MoveMethod::NetMoveResize);
    std::vector<Rect> sizes;  // each size the window takes, in order
    const auto cpuBefore = ProcessStats::of(program->process.pid());
    ASSERT_TRUE(cpuBefore);
    const auto watchUntil = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < watchUntil) {
      const auto now = program->observer.rootGeometry(program->options);
      ASSERT_TRUE(now);
      const Rect size = Rect::ofSize(0, 0, now->width(), now->height());
      if (sizes.empty() || !(sizes.back() == size)) sizes.push_back(size);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_LE(sizes.size(), 2u) << "the window's first sizes: "
                                << testing::PrintToString(std::vector<Rect>(
                                       sizes.begin(), sizes.begin() + std::min<std::ptrdiff_t>(
                                                                          6, std::ssize(sizes))));
    const auto cpuAfter = ProcessStats::of(program->process.pid());
    ASSERT_TRUE(cpuAfter);
    // A window handed between the monitors without end keeps the program busy: 2.6 s of
    // processor time in 4 s; a settled one blinks its strip and waits.
    EXPECT_LT(cpuAfter->cpuTime - cpuBefore->cpuTime, kMostBusyWhileWatched);
    if (sizes.size() > 2) continue;
    const auto settled = program->observer.rootGeometry(program->options);
    ASSERT_TRUE(settled);
    const int centre = settled->left + settled->width() / 2;
    const double scale = centre < kMonitorWidth ? monitors.left : monitors.right;
    SCOPED_TRACE("settled at " + testing::PrintToString(*settled) + ", scale " +
                 std::to_string(scale));
    expectDrawnWholeAt(lookAt(program->x, *settled, scale), *reference, scale);
  }
}

std::string monitorsName(const testing::TestParamInfo<MonitorsCase>& run) { return run.param.name; }

INSTANTIATE_TEST_SUITE_P(Monitors, MixedScaleTest,
                         testing::Values(MonitorsCase{"LeftTwiceRightOnce", 2, 1},
                                         MonitorsCase{"LeftOnceRightTwice", 1, 2}),
                         monitorsName);

// One monitor at each scale, from QT_SCALE_FACTOR; the look at 1x, in a run of its own, is the
// measure.
TEST_F(ScaleTest, OnOneMonitorTheOptionsWindowIsWholeAtEachScale) {
  std::optional<Look> reference;
  for (const double scale : {1.0, 1.5, 2.0}) {
    SCOPED_TRACE("QT_SCALE_FACTOR " + std::to_string(scale));
    const auto look = optionsAloneAtScale(scale);
    ASSERT_TRUE(look);
    if (!reference) reference = look;
    expectDrawnWholeAt(*look, *reference, scale);
  }
}

// At each scale, from the left end to the right with the arrow key: the handle is as wide at
// each position as at the first, inside the box's border, and moves right at each key. A handle
// laid out over the whole slider, part of which the box's border covers, loses its right edge at
// the highest position.
TEST_F(ScaleTest, TheSlidersHandleShowsWholeAtEachPositionAndScale) {
  for (const double scale : {1.0, 1.5, 2.0}) {
    SCOPED_TRACE("QT_SCALE_FACTOR " + std::to_string(scale));
    const auto look = optionsAloneAtScale(scale);
    ASSERT_TRUE(look);
    const Rect box = offset(scaled(kSliderBox, scale), look->client.left, look->client.top);
    const auto inside = insideOfBorder(
        ScreenImage::capture(program->x,
                             Rect{box.left - 4, box.top - 4, box.right + 4, box.bottom + 4}),
        box);
    ASSERT_TRUE(inside) << "no border round the slider's box " << box;
    const auto capture = [&] { return ScreenImage::capture(program->x, *inside); };
    const auto row = handleRow(capture(), *inside);
    ASSERT_TRUE(row) << "no handle at the left end of the slider's box " << box;
    const Span first = inkOnRow(capture(), *inside, *row);
    program->input.tapKey(XK_Tab);  // "Apply" has the focus: the slider's box, then the slider
    program->input.tapKey(XK_Tab);
    Span previous = first;
    for (int position = 2; position <= 5; ++position) {
      SCOPED_TRACE("position " + std::to_string(position));
      program->input.tapKey(XK_Right);
      Span now;
      ASSERT_TRUE(waitUntil(
          [&] {
            now = inkOnRow(capture(), *inside, *row);
            return now.left > previous.left;
          },
          std::chrono::seconds(5)))
          << "the handle did not move from column " << previous.left;
      EXPECT_NEAR(now.width(), first.width(), 1) << "the handle's ink from " << now.left;
      previous = now;
    }
  }
}

}  // namespace
}  // namespace lightstring::e2e
