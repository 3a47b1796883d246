// What a user who knows the options window believes it holds after each input step: where the
// keyboard focus is, where the slider stands and which interval "Apply" last gave the strip.
#pragma once

#include <string>

#include "InputStep.h"

namespace lightstring::e2e {

// The focus stops in tab order.
enum class FocusStop { Apply, SliderFrame, Slider, Text1 };
std::string nameOf(FocusStop stop);

class OptionsBelief {
 public:
  static constexpr int kFirstPosition = 1;
  static constexpr int kLastPosition = 5;

  // Right after start-up: the button holds the focus, the slider stands at 1, the strip blinks
  // at 500 ms.
  OptionsBelief() = default;

  // Follows one step. Keys go to the focused control: the slider moves by one on an arrow (Right
  // and Up towards 5), to an end on Home, End, Page Up and Page Down (one page is larger than
  // the range); the button passes the focus on an arrow (Left and Up back, Right and Down on); the
  // box around the slider and the text box leave the slider alone. A click on the slider focuses it
  // and moves it as InputStep's channel points say; a click on the button focuses it and applies
  // the position; any other click changes nothing.
  void take(const InputStep& step);

  FocusStop focus() const { return focus_; }
  int position() const { return position_; }
  // The interval the strip blinks at: that of the position at the last "Apply", 500 before.
  int appliedInterval() const { return appliedInterval_; }
  int applyClicks() const { return applyClicks_; }

  // The interval of a slider position, in milliseconds; "Very Slow" (1) is 500.
  static int intervalOf(int position);

 private:
  void takeKey(InputKey key);
  void takeClick(ClickTarget target);
  void moveFocus(bool forward);
  void moveSlider(int to);

  FocusStop focus_ = FocusStop::Apply;
  int position_ = kFirstPosition;
  int appliedInterval_ = intervalOf(kFirstPosition);
  int applyClicks_ = 0;
};

}  // namespace lightstring::e2e
