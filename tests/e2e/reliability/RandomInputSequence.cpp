// A seeded random sequence of a user's input to the options window.
#include "RandomInputSequence.h"

#include <array>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lightstring::e2e {
namespace {

// How often each kind of step comes, out of kWeightTotal.
constexpr int kTabWeight = 8;
constexpr int kBacktabWeight = 4;
constexpr int kArrowWeight = 24;    // the four arrows together
constexpr int kJumpKeyWeight = 14;  // Home, End, Page Up, Page Down together
constexpr int kCharacterWeight = 18;
constexpr int kClickWeight = 26;
constexpr int kPauseWeight = 6;
constexpr int kWeightTotal = kTabWeight + kBacktabWeight + kArrowWeight + kJumpKeyWeight +
                             kCharacterWeight + kClickWeight + kPauseWeight;

constexpr std::array kArrows{InputKey::Left, InputKey::Right, InputKey::Up, InputKey::Down};
constexpr std::array kJumpKeys{InputKey::Home, InputKey::End, InputKey::PageUp, InputKey::PageDown};
constexpr std::string_view kCharacters = "0123456789abcdefghijklmnopqrstuvwxyz";
// The button and the slider's points come up more often than the rest: they are what changes
// the state.
constexpr std::array kClickTargets{
    ClickTarget::Apply,
    ClickTarget::Apply,
    ClickTarget::Apply,
    ClickTarget::SliderLeftEnd,
    ClickTarget::SliderMiddle,
    ClickTarget::SliderMiddle,
    ClickTarget::SliderRightEnd,
    ClickTarget::SliderBelowChannel,
    ClickTarget::SliderFrameBorder,
    ClickTarget::Label1,
    ClickTarget::Label2,
    ClickTarget::LeftMargin,
    ClickTarget::RightMargin,
    ClickTarget::BottomMargin,
};

class Draw {
 public:
  explicit Draw(std::uint32_t seed) : engine_(seed) {}
  // Below n; the tiny bias of the modulo does not matter here.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(engine_()) % n; }

 private:
  std::mt19937 engine_;
};

InputStep keyStep(InputKey key) {
  InputStep step;
  step.kind = InputKind::Key;
  step.key = key;
  return step;
}

}  // namespace

std::uint32_t RandomInputSequence::seedFromEnvironment() {
  const char* given = std::getenv(kSeedVariable);
  if (given == nullptr || *given == '\0') return kDefaultSeed;
  const std::string text(given);
  std::size_t used = 0;
  const unsigned long long value = std::stoull(text, &used);
  if (used != text.size() || value > UINT32_MAX) {
    throw std::invalid_argument(std::string(kSeedVariable) + " is no 32-bit seed: " + text);
  }
  return static_cast<std::uint32_t>(value);
}

std::vector<InputStep> RandomInputSequence::make(std::uint32_t seed, int length) {
  Draw draw(seed);
  std::vector<InputStep> steps;
  steps.reserve(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) {
    int pick = static_cast<int>(draw.below(kWeightTotal));
    InputStep step;
    if ((pick -= kTabWeight) < 0) {
      step = keyStep(InputKey::Tab);
    } else if ((pick -= kBacktabWeight) < 0) {
      step = keyStep(InputKey::Backtab);
    } else if ((pick -= kArrowWeight) < 0) {
      step = keyStep(kArrows[draw.below(kArrows.size())]);
    } else if ((pick -= kJumpKeyWeight) < 0) {
      step = keyStep(kJumpKeys[draw.below(kJumpKeys.size())]);
    } else if ((pick -= kCharacterWeight) < 0) {
      step = keyStep(InputKey::Character);
      step.character = kCharacters[draw.below(kCharacters.size())];
    } else if ((pick -= kClickWeight) < 0) {
      step.kind = InputKind::Click;
      step.target = kClickTargets[draw.below(kClickTargets.size())];
    } else {
      step.kind = InputKind::Pause;
      step.pauseMilliseconds = static_cast<int>(draw.below(kLongestPause + 1));
      step.timer2First = draw.below(2) == 1;
    }
    steps.push_back(step);
  }
  return steps;
}

}  // namespace lightstring::e2e
