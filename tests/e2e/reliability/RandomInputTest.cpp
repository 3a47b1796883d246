// A seeded random sequence of real input (XTest keys, typing, clicks) through the options window
// on a real X server. From outside only the screen tells: at checkpoints the program is alive,
// the speed name shows the slider where we believe it, and the strip blinks A and B in strict
// turn at the interval of the last "Apply" (500 ms before any). RandomInputOffscreenTest runs the
// same sequence in process and checks the belief against the controls after every step.
#include <gtest/gtest.h>

#include "BlinkReport.h"
#include "OptionsBelief.h"
#include "OptionsWindowInput.h"
#include "RandomInputSequence.h"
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
constexpr Rect kSpeedName{8, 63, 105, 17};
constexpr int kInkBelow = 3 * 160;  // a text pixel: darker than this, red, green and blue added

class RandomInputTest : public testing::Test {
 protected:
  void SetUp() override {
    program = std::make_unique<RunningProgram>(session);
    ASSERT_NE(program->options, None);
    ASSERT_TRUE(program->waitForPlacement(kSettle));
    const auto client = program->waitForActiveOptions(std::chrono::seconds(3));
    ASSERT_TRUE(client) << "the options window never had the focus";
    input = std::make_unique<OptionsWindowInput>(program->input, *client);
  }

  // The ink of the speed name as the screen shows it.
  PixelMask speedNameInk() {
    const Rect area{input->client().x + kSpeedName.x, input->client().y + kSpeedName.y,
                    kSpeedName.width, kSpeedName.height};
    return ScreenImage::capture(program->x, area).select(area, [](Rgb c) {
      return c.red + c.green + c.blue < kInkBelow;
    });
  }

  void take(const InputStep& step) {
    input->perform(step);
    belief.take(step);
  }

  // Learns how each of the five speed names looks, moving the slider with the same steps as the
  // sequence does: a click at its left end, then Right four times, then Home.
  void learnSpeedNames() {
    names.push_back(speedNameInk());
    take({.kind = InputKind::Click, .target = ClickTarget::SliderLeftEnd});
    for (int position = 2; position <= OptionsBelief::kLastPosition; ++position) {
      take({.kind = InputKind::Key, .key = InputKey::Right});
      ASSERT_TRUE(waitUntil([&] { return !(speedNameInk() == names.back()); }, kCatchUp))
          << "the speed name did not change for position " << position;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));  // drawn whole
      names.push_back(speedNameInk());
    }
    take({.kind = InputKind::Key, .key = InputKey::Home});
    ASSERT_EQ(belief.position(), 1);
    ASSERT_TRUE(waitUntil([&] { return speedNameInk() == nameAt(1); }, kCatchUp));
  }

  XServerSession session;
  std::unique_ptr<RunningProgram> program;
  std::unique_ptr<OptionsWindowInput> input;
  OptionsBelief belief;
  const PixelMask& nameAt(int position) const {
    return names.at(static_cast<std::size_t>(position - 1));
  }
  std::vector<PixelMask> names;  // the speed name's ink at positions 1 to 5
};

TEST_F(RandomInputTest, SeededSequenceKeepsTheBlinkCycleInvariants) {
  const std::uint32_t seed = RandomInputSequence::seedFromEnvironment();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (repeat with " +
               RandomInputSequence::kSeedVariable + "=" + std::to_string(seed) + ")");
  learnSpeedNames();
  if (HasFatalFailure()) return;

  const std::vector<InputStep> steps = RandomInputSequence::make(seed, kSteps);
  const std::size_t perCheckpoint = steps.size() / kCheckpoints;
  int lastInterval = belief.appliedInterval();
  int appliesBefore = belief.applyClicks();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    take(steps[i]);
    if ((i + 1) % perCheckpoint != 0) continue;

    const std::string at = "at the checkpoint after step " + std::to_string(i) + " (" +
                           std::to_string(belief.applyClicks()) + " \"Apply\" clicks so far)";
    ASSERT_TRUE(program->process.isRunning()) << at << "\n" << program->process.standardError();
    ASSERT_TRUE(waitUntil([&] { return speedNameInk() == nameAt(belief.position()); }, kCatchUp))
        << at << ": the speed name does not show position " << belief.position();
    const BlinkReport blink = BlinkReport::of(program->watchFrames(kWatch));
    std::cout << "step " << i << ": slider at " << belief.position() << ", " << belief.applyClicks()
              << " applies, " << belief.appliedInterval() << " ms applied, median "
              << blink.medianMilliseconds << " ms\n";
    EXPECT_TRUE(blink.alternates) << at << ": " << blink.frames;
    ASSERT_TRUE(blink.interval.has_value()) << at << ": no interval of 100 to 500 ms; median "
                                            << blink.medianMilliseconds << " ms, " << blink.frames;
    EXPECT_EQ(*blink.interval, belief.appliedInterval()) << at << ": " << blink.frames;
    if (belief.applyClicks() == appliesBefore) {
      EXPECT_EQ(*blink.interval, lastInterval) << at << ": the speed changed without \"Apply\"";
    }
    lastInterval = *blink.interval;
    appliesBefore = belief.applyClicks();
  }
  EXPECT_GT(belief.applyClicks(), 0);
}

}  // namespace
}  // namespace lightstring::e2e
