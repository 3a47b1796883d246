// A seeded random sequence of real input (XTest keys, typing, clicks) through the options window
// on a real X server. From outside only the screen tells: at checkpoints the program is alive,
// the speed name shows the slider where we believe it, and the strip blinks A and B in strict
// turn at the interval of the last "Apply" (500 ms before any). RandomInputOffscreenTest runs the
// same sequence in process and checks the belief against the controls after every step.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "BlinkReport.h"
#include "OptionsInput.h"
#include "RunningProgram.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

constexpr int kSteps = 2000;
constexpr int kCheckpoints = 5;
constexpr auto kSettle = std::chrono::seconds(5);
constexpr auto kCatchUp = std::chrono::seconds(3);
// Long enough for four inner spans at 500 ms.
constexpr auto kWatch = std::chrono::milliseconds(2700);
// Label2, the speed name, in the options window's client area.
constexpr Rect kSpeedName = Rect::ofSize(8, 63, 105, 17);
constexpr int kInkBelow = 3 * 160;  // a text pixel: darker than this, red, green and blue added
// A person's clicks are never a millisecond apart. Clicks that close were seen to lose one now
// and then while the window manager replays the press that it intercepts for click-to-focus.
constexpr auto kAfterClick = std::chrono::milliseconds(15);
// By InputKey; a Character's keysym is its Latin-1 code.
constexpr std::array<KeySym, 10> kKeysyms{XK_Tab,  XK_Tab,  XK_Left, XK_Right,   XK_Up,
                                          XK_Down, XK_Home, XK_End,  XK_Page_Up, XK_Page_Down};

class RandomInputTest : public testing::Test {
 protected:
  void SetUp() override {
    program = std::make_unique<RunningProgram>(session);
    ASSERT_NE(program->options, None);
    ASSERT_TRUE(program->waitForPlacement(kSettle));
    const auto active = program->waitForActiveOptions(std::chrono::seconds(3));
    ASSERT_TRUE(active) << "the options window never had the focus";
    client = *active;
  }

  // The ink of the speed name as the screen shows it.
  PixelMask speedNameInk() {
    const Rect area = Rect::ofSize(client.left + kSpeedName.left, client.top + kSpeedName.top,
                                   kSpeedName.width(), kSpeedName.height());
    return ScreenImage::capture(program->x, area).select(area, [](Rgb c) {
      return c.red + c.green + c.blue < kInkBelow;
    });
  }

  // Keys go to whoever has the keyboard focus.
  void take(const InputStep& step) {
    switch (step.kind) {
      case InputKind::Key:
        program->input.tapKey(step.key == InputKey::Character
                                  ? static_cast<KeySym>(step.character)
                                  : kKeysyms[static_cast<std::size_t>(step.key)],
                              step.key == InputKey::Backtab ? std::vector<KeySym>{XK_Shift_L}
                                                            : std::vector<KeySym>{});
        break;
      case InputKind::Click: {
        const ClientPoint p = pointOf(step.target);
        program->input.click(client.left + p.x, client.top + p.y);
        std::this_thread::sleep_for(kAfterClick);
        break;
      }
      case InputKind::Pause:
        std::this_thread::sleep_for(std::chrono::milliseconds(step.pauseMilliseconds));
        break;
    }
    belief.take(step);
  }

  // Learns how each of the five speed names looks, moving the slider with the same steps as the
  // sequence does: a click at its left end, then Right four times, then Home.
  void learnSpeedNames() {
    names.push_back(speedNameInk());
    take({.kind = InputKind::Click, .target = ClickTarget::SliderLeftEnd});
    for (int position = 2; position <= kLastPosition; ++position) {
      take({.kind = InputKind::Key, .key = InputKey::Right});
      ASSERT_TRUE(waitUntil([&] { return !(speedNameInk() == names.back()); }, kCatchUp))
          << "the speed name did not change for position " << position;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));  // drawn whole
      names.push_back(speedNameInk());
    }
    take({.kind = InputKind::Key, .key = InputKey::Home});
    ASSERT_EQ(belief.position, 1);
    ASSERT_TRUE(waitUntil([&] { return speedNameInk() == nameAt(1); }, kCatchUp));
  }

  XServerSession session;
  std::unique_ptr<RunningProgram> program;
  Rect client;  // the options window's client area
  OptionsBelief belief;
  const PixelMask& nameAt(int position) const {
    return names.at(static_cast<std::size_t>(position - 1));
  }
  std::vector<PixelMask> names;  // the speed name's ink at positions 1 to 5
};

TEST_F(RandomInputTest, SeededSequenceKeepsTheBlinkCycleInvariants) {
  const std::uint32_t seed = inputSeed();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (repeat with " + kSeedVariable + "=" +
               std::to_string(seed) + ")");
  learnSpeedNames();
  if (HasFatalFailure()) return;

  const std::vector<InputStep> steps = randomInput(seed, kSteps);
  const std::size_t perCheckpoint = steps.size() / kCheckpoints;
  int lastInterval = belief.appliedInterval;
  int appliesBefore = belief.applyClicks;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    take(steps[i]);
    if ((i + 1) % perCheckpoint != 0) continue;

    const std::string at = "at the checkpoint after step " + std::to_string(i) + " (" +
                           std::to_string(belief.applyClicks) + " \"Apply\" clicks so far)";
    ASSERT_TRUE(program->process.isRunning()) << at << "\n" << program->process.standardError();
    ASSERT_TRUE(waitUntil([&] { return speedNameInk() == nameAt(belief.position); }, kCatchUp))
        << at << ": the speed name does not show position " << belief.position;
    const BlinkReport blink = BlinkReport::of(program->watchFrames(kWatch));
    std::cout << "step " << i << ": slider at " << belief.position << ", " << belief.applyClicks
              << " applies, " << belief.appliedInterval << " ms applied, median "
              << blink.medianMilliseconds << " ms\n";
    EXPECT_TRUE(blink.alternates) << at << ": " << blink.frames;
    ASSERT_TRUE(blink.interval.has_value()) << at << ": no interval of 100 to 500 ms; median "
                                            << blink.medianMilliseconds << " ms, " << blink.frames;
    EXPECT_EQ(*blink.interval, belief.appliedInterval) << at << ": " << blink.frames;
    if (belief.applyClicks == appliesBefore) {
      EXPECT_EQ(*blink.interval, lastInterval) << at << ": the speed changed without \"Apply\"";
    }
    lastInterval = *blink.interval;
    appliesBefore = belief.applyClicks;
  }
  EXPECT_GT(belief.applyClicks, 0);
}

}  // namespace
}  // namespace lightstring::e2e
