// A user's random input to the options window, and what a user who knows the window expects.
#include "OptionsInput.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string_view>

namespace lightstring::e2e {
namespace {

// Indexed by the value of InputKey, so the entries must stay in the order of its enumerators. The
// last one stands for Character, which describe() prints in its own way.
constexpr std::array<const char*, 11> kKeyNames{
    "Tab", "Shift+Tab", "Left", "Right", "Up", "Down", "Home", "End", "PageUp", "PageDown", "?"};

// The slider sits inside its box's 1-pixel border at (9, 25) of the client area; its channel runs
// along slider row 12, above the tick marks.
struct Target {
  const char* name;
  ClientPoint point;
};
// Indexed by the value of ClickTarget, for both the name and the point. A target added or moved in
// the enum needs the same change here, or clicks go to the wrong place under the wrong name.
constexpr std::array<Target, 11> kTargets{{
    {"SliderLeftEnd", {9 + 3, 25 + 12}},
    {"SliderMiddle", {9 + 52, 25 + 12}},
    {"SliderRightEnd", {9 + 100, 25 + 12}},
    {"SliderBelowChannel", {9 + 30, 25 + 27}},
    {"SliderFrameBorder", {8, 40}},
    {"Apply", {60, 92}},
    {"Label1", {58, 16}},
    {"Label2", {58, 70}},
    {"LeftMargin", {3, 60}},
    {"RightMargin", {117, 40}},
    {"BottomMargin", {60, 109}},
}};

// Each key and click comes up as often as it stands here; the button and the slider's points more
// often than the rest, as they are what changes the state.
constexpr std::array kRandomKeys{
    InputKey::Tab,       InputKey::Tab,       InputKey::Backtab,  InputKey::Left,
    InputKey::Right,     InputKey::Up,        InputKey::Down,     InputKey::Left,
    InputKey::Right,     InputKey::Up,        InputKey::Down,     InputKey::Home,
    InputKey::End,       InputKey::PageUp,    InputKey::PageDown, InputKey::Character,
    InputKey::Character, InputKey::Character, InputKey::Character};
// Apply is 3 of the 14 entries; with 26 clicks in 100 steps, that makes between five and six Apply
// clicks in 100 steps on average.
constexpr std::array kRandomTargets{ClickTarget::Apply,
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
                                    ClickTarget::BottomMargin};
constexpr std::string_view kCharacters = "0123456789abcdefghijklmnopqrstuvwxyz";
// Out of 100 steps: 68 keys, 26 clicks, 6 pauses.
constexpr std::size_t kKeysIn100 = 68, kClicksIn100 = 26;
// Inclusive: the draw is below 121.
constexpr unsigned kLongestPause = 120;  // milliseconds

constexpr std::array kTabOrder{FocusStop::Apply, FocusStop::SliderFrame, FocusStop::Slider,
                               FocusStop::Text1};

// Steps through kTabOrder with wrap-around. Going back adds size - 1, so the unsigned sum never
// drops below zero: from Apply it is (0 + 3) % 4 = 3, Text1, and from Text1 forward (3 + 1) % 4 =
// 0, Apply.
FocusStop nextStop(FocusStop stop, bool forward) {
  const auto at = static_cast<std::size_t>(std::find(kTabOrder.begin(), kTabOrder.end(), stop) -
                                           kTabOrder.begin());
  return kTabOrder[(at + (forward ? 1 : kTabOrder.size() - 1)) % kTabOrder.size()];
}

}  // namespace

ClientPoint pointOf(ClickTarget target) { return kTargets[static_cast<std::size_t>(target)].point; }

// The array is local, but the pointers it holds are to string literals, which outlive the call.
// Its entries follow the order of FocusStop.
const char* nameOf(FocusStop stop) {
  constexpr std::array<const char*, 4> names{"Apply", "the slider's box", "Slider1", "Text1"};
  return names[static_cast<std::size_t>(stop)];
}

std::string InputStep::describe() const {
  switch (kind) {
    case InputKind::Key:
      if (key == InputKey::Character) return std::string("type '") + character + "'";
      return std::string("key ") + kKeyNames[static_cast<std::size_t>(key)];
    case InputKind::Click:
      return std::string("click ") + kTargets[static_cast<std::size_t>(target)].name;
    case InputKind::Pause:
      break;
  }
  return "pause " + std::to_string(pauseMilliseconds) + " ms";
}

// Updates the belief in place, so the steps must be given in the order they are sent to the
// window. A pause matches neither branch and changes nothing.
void OptionsBelief::take(const InputStep& step) {
  // Every slider move goes through this clamp, so an arrow at either end leaves the position as it
  // is.
  const auto moveTo = [&](int to) { position = std::clamp(to, kFirstPosition, kLastPosition); };
  if (step.kind == InputKind::Key) {
    const InputKey k = step.key;
    // "Back" in the slider's sense, towards position 1, and for Shift+Tab against the tab order.
    // Down counts as back here, but on the button it passes the focus forward, so that branch does
    // not use this flag.
    const bool back = k == InputKey::Left || k == InputKey::Down || k == InputKey::Home ||
                      k == InputKey::PageDown || k == InputKey::Backtab;
    if (k == InputKey::Tab || k == InputKey::Backtab) {
      focus = nextStop(focus, !back);
    } else if (focus == FocusStop::Slider && k != InputKey::Character) {
      // Tells the arrows, which move by one, from the four keys that jump to an end. Character has
      // to be kept out by the condition above: being neither an arrow nor back, it would otherwise
      // send the slider to 5.
      const bool step1 =
          k == InputKey::Left || k == InputKey::Right || k == InputKey::Up || k == InputKey::Down;
      // For example, Left at 4 gives 3, Home gives 1 and PageUp gives 5.
      moveTo(step1 ? position + (back ? -1 : 1) : back ? kFirstPosition : kLastPosition);
    } else if (focus == FocusStop::Apply && k >= InputKey::Left && k <= InputKey::Down) {
      // The range test in the condition relies on Left, Right, Up and Down standing next to each
      // other in InputKey.
      focus = nextStop(focus, k == InputKey::Right || k == InputKey::Down);
    }
  } else if (step.kind == InputKind::Click) {
    switch (step.target) {
      case ClickTarget::SliderLeftEnd:
        moveTo(kFirstPosition);
        break;
      case ClickTarget::SliderRightEnd:
        moveTo(kLastPosition);
        break;
      case ClickTarget::SliderMiddle:
        // From 1 or 2 the click pages to 5, from 4 or 5 to 1; at 3 it hits the thumb and moves
        // nothing.
        if (position != 3) moveTo(position < 3 ? kLastPosition : kFirstPosition);
        break;
      case ClickTarget::SliderBelowChannel:
        break;
      case ClickTarget::Apply:
        focus = FocusStop::Apply;
        appliedInterval = intervalOf(position);
        ++applyClicks;
        // Returns so as to skip the line after the switch, which would give the focus to the
        // slider.
        return;
      default:
        return;
    }
    // Reached only by the four slider targets, including the one below the channel, which takes
    // the focus without moving the thumb.
    focus = FocusStop::Slider;
  }
}

// The length must not be negative, as the cast would turn it into a huge size. The steps depend on
// the exact order and number of draws, so changing a table, a share or a draw gives different
// input for the same seed.
std::vector<InputStep> randomInput(std::uint32_t seed, int length) {
  std::mt19937 engine(seed);
  // Below n; the tiny bias of the modulo does not matter here.
  const auto below = [&](std::size_t n) { return static_cast<std::size_t>(engine()) % n; };
  std::vector<InputStep> steps(static_cast<std::size_t>(length));
  for (InputStep& step : steps) {
    // 0 to 67 makes a key, 68 to 93 a click and 94 to 99 a pause.
    const std::size_t kind = below(100);
    if (kind < kKeysIn100) {
      step.kind = InputKind::Key;
      step.key = kRandomKeys[below(kRandomKeys.size())];
      // Drawn for every key, even when it is not a Character, so each key step uses up three
      // numbers of the engine.
      step.character = kCharacters[below(kCharacters.size())];
    } else if (kind < kKeysIn100 + kClicksIn100) {
      step.kind = InputKind::Click;
      step.target = kRandomTargets[below(kRandomTargets.size())];
    } else {
      // The kind is not set, since a new InputStep is already a Pause.
      step.pauseMilliseconds = static_cast<int>(below(kLongestPause + 1));
      step.timer2First = below(2) == 1;
    }
  }
  return steps;
}

std::uint32_t inputSeed() {
  const char* given = std::getenv(kSeedVariable);
  // An empty variable counts as unset.
  if (given == nullptr || *given == '\0') return 1225;
  const std::string text(given);
  std::size_t used = 0;
  const unsigned long long value = std::stoull(text, &used);
  // std::stoull stops at the first character that is no digit, so "12ab" parses as 12 with two
  // characters used out of four, and is rejected here. 4294967296 is rejected too, as one more
  // than 32 bits hold; the cast below therefore loses nothing.
  if (used != text.size() || value > UINT32_MAX) {
    throw std::invalid_argument(std::string(kSeedVariable) + " is no 32-bit seed: " + text);
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace lightstring::e2e
