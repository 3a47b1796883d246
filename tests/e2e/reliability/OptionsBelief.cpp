// What a user who knows the options window believes it holds after each input step.
#include "OptionsBelief.h"

#include <algorithm>
#include <array>

namespace lightstring::e2e {
namespace {

// moveFocus() walks this array by index, so its order is the tab order: from Apply, a Tab goes to
// the slider's box.
constexpr std::array kTabOrder{FocusStop::Apply, FocusStop::SliderFrame, FocusStop::Slider,
                               FocusStop::Text1};
constexpr int kMiddlePosition = 3;
constexpr int kSlowestInterval = 500;
constexpr int kIntervalStep = 100;

}  // namespace

std::string nameOf(FocusStop stop) {
  switch (stop) {
    case FocusStop::Apply:
      return "Apply";
    case FocusStop::SliderFrame:
      return "the slider's box";
    case FocusStop::Slider:
      return "Slider1";
    case FocusStop::Text1:
      return "Text1";
  }
  return "?";
}

// Linear in the position: 1 gives 500, 3 gives 300 and 5 gives 100. Nothing is clamped here; the
// caller passes a position from 1 to 5, which moveSlider() ensures for position_.
int OptionsBelief::intervalOf(int position) {
  return kSlowestInterval - (position - kFirstPosition) * kIntervalStep;
}

void OptionsBelief::take(const InputStep& step) {
  switch (step.kind) {
    case InputKind::Key:
      takeKey(step.key);
      break;
    case InputKind::Click:
      takeClick(step.target);
      break;
    case InputKind::Pause:
      break;
  }
}

void OptionsBelief::takeKey(InputKey key) {
  // Handled before the focus is looked at, since these two keys move on from every stop alike.
  if (key == InputKey::Tab || key == InputKey::Backtab) {
    moveFocus(key == InputKey::Tab);
    return;
  }
  if (focus_ == FocusStop::Slider) {
    switch (key) {
      case InputKey::Left:
      case InputKey::Down:
        // May ask for 0 when the slider is at 1; moveSlider() clamps it, so the arrow then has no
        // effect.
        moveSlider(position_ - 1);
        break;
      case InputKey::Right:
      case InputKey::Up:
        moveSlider(position_ + 1);
        break;
      case InputKey::Home:
      case InputKey::PageDown:
        moveSlider(kFirstPosition);
        break;
      case InputKey::End:
      case InputKey::PageUp:
        moveSlider(kLastPosition);
        break;
      default:
        break;
    }
  } else if (focus_ == FocusStop::Apply) {
    switch (key) {
      case InputKey::Left:
      // Up goes back here, whereas on the slider it raises the position.
      case InputKey::Up:
        moveFocus(false);
        break;
      case InputKey::Right:
      case InputKey::Down:
        moveFocus(true);
        break;
      default:
        break;
    }
  }
}

void OptionsBelief::takeClick(ClickTarget target) {
  switch (target) {
    case ClickTarget::SliderLeftEnd:
      focus_ = FocusStop::Slider;
      moveSlider(kFirstPosition);
      break;
    case ClickTarget::SliderRightEnd:
      focus_ = FocusStop::Slider;
      moveSlider(kLastPosition);
      break;
    case ClickTarget::SliderMiddle:
      focus_ = FocusStop::Slider;
      // The thumb is off the middle, so the click pages away from where it stands: from 2 to 5,
      // from 4 to 1. At 3 the click is on the thumb and the position stays.
      if (position_ < kMiddlePosition) {
        moveSlider(kLastPosition);
      } else if (position_ > kMiddlePosition) {
        moveSlider(kFirstPosition);
      }
      break;
    case ClickTarget::SliderBelowChannel:
      focus_ = FocusStop::Slider;
      break;
    case ClickTarget::Apply:
      focus_ = FocusStop::Apply;
      // A copy taken at the click: moving the slider afterwards leaves it alone until the next
      // Apply.
      appliedInterval_ = intervalOf(position_);
      ++applyClicks_;
      break;
    // The box's border, the labels and the margins leave even the focus where it was.
    default:
      break;
  }
}

void OptionsBelief::moveFocus(bool forward) {
  const auto at = std::find(kTabOrder.begin(), kTabOrder.end(), focus_) - kTabOrder.begin();
  const auto count = static_cast<std::ptrdiff_t>(kTabOrder.size());
  // Going back adds count - 1 instead of subtracting 1, because % of a negative number is negative
  // in C++. Back from Apply is (0 + 3) % 4 = 3, which is Text1.
  focus_ = kTabOrder[static_cast<std::size_t>((at + (forward ? 1 : count - 1)) % count)];
}

// Apart from the initial value, position_ is set only here, which keeps it within 1 to 5.
void OptionsBelief::moveSlider(int to) {
  position_ = std::clamp(to, kFirstPosition, kLastPosition);
}

}  // namespace lightstring::e2e
