// Where the options window's click targets lie, and how a step reads in a failure message.
#include "InputStep.h"

namespace lightstring::e2e {
namespace {

// The slider sits inside its box's 1-pixel border, at (9, 25) of the client area; its channel
// runs along slider row 12, above the tick marks.
constexpr int kSliderLeft = 9;
constexpr int kSliderTop = 25;
// Both rows count from the slider's top edge, so a point adds kSliderTop to them: 25 + 12 gives
// client row 37 for the channel, 25 + 27 gives row 52 below it.
constexpr int kChannelRow = 12;
constexpr int kBelowChannelRow = 27;

// describe() prints the typed character itself for Character, so it never asks for that name.
const char* nameOf(InputKey key) {
  switch (key) {
    case InputKey::Tab:
      return "Tab";
    case InputKey::Backtab:
      return "Shift+Tab";
    case InputKey::Left:
      return "Left";
    case InputKey::Right:
      return "Right";
    case InputKey::Up:
      return "Up";
    case InputKey::Down:
      return "Down";
    case InputKey::Home:
      return "Home";
    case InputKey::End:
      return "End";
    case InputKey::PageUp:
      return "PageUp";
    case InputKey::PageDown:
      return "PageDown";
    case InputKey::Character:
      return "character";
  }
  // Reached only by a value that is none of the enumerators. The switch has no default, so a
  // compiler can warn when a new key is left out.
  return "?";
}

const char* nameOf(ClickTarget target) {
  switch (target) {
    case ClickTarget::SliderLeftEnd:
      return "SliderLeftEnd";
    case ClickTarget::SliderMiddle:
      return "SliderMiddle";
    case ClickTarget::SliderRightEnd:
      return "SliderRightEnd";
    case ClickTarget::SliderBelowChannel:
      return "SliderBelowChannel";
    case ClickTarget::SliderFrameBorder:
      return "SliderFrameBorder";
    case ClickTarget::Apply:
      return "Apply";
    case ClickTarget::Label1:
      return "Label1";
    case ClickTarget::Label2:
      return "Label2";
    case ClickTarget::LeftMargin:
      return "LeftMargin";
    case ClickTarget::RightMargin:
      return "RightMargin";
    case ClickTarget::BottomMargin:
      return "BottomMargin";
  }
  return "?";
}

}  // namespace

// The first four points are offsets from the slider's corner and follow kSliderLeft and
// kSliderTop; the rest are plain client coordinates and have to be changed by hand if the layout
// moves. SliderMiddle, for example, is (9 + 52, 25 + 12) = (61, 37).
ClientPoint pointOf(ClickTarget target) {
  switch (target) {
    case ClickTarget::SliderLeftEnd:
      return {kSliderLeft + 3, kSliderTop + kChannelRow};
    case ClickTarget::SliderMiddle:
      return {kSliderLeft + 52, kSliderTop + kChannelRow};
    case ClickTarget::SliderRightEnd:
      return {kSliderLeft + 100, kSliderTop + kChannelRow};
    case ClickTarget::SliderBelowChannel:
      return {kSliderLeft + 30, kSliderTop + kBelowChannelRow};
    case ClickTarget::SliderFrameBorder:
      // Column 8 is the one directly left of the slider, which begins at 9, so this hits the
      // border and not the slider.
      return {8, 40};
    case ClickTarget::Apply:
      return {60, 92};
    case ClickTarget::Label1:
      return {58, 16};
    case ClickTarget::Label2:
      return {58, 70};
    case ClickTarget::LeftMargin:
      return {3, 60};
    case ClickTarget::RightMargin:
      return {117, 40};
    case ClickTarget::BottomMargin:
      return {60, 109};
  }
  return {};
}

// Reads only the fields that belong to the step's kind, as the others mean nothing for it.
std::string InputStep::describe() const {
  switch (kind) {
    case InputKind::Key:
      // Tested first because the key's name alone would not tell which character was typed.
      if (key == InputKey::Character) return std::string("type '") + character + "'";
      return std::string("key ") + nameOf(key);
    case InputKind::Click:
      return std::string("click ") + nameOf(target);
    case InputKind::Pause:
      return "pause " + std::to_string(pauseMilliseconds) + " ms";
  }
  return "?";
}

}  // namespace lightstring::e2e
