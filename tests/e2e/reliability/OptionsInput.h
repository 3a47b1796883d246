// A user's random input to the options window, and what a user who knows the window expects of
// it: where the focus is, where the slider stands, which interval "Apply" last gave the strip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lightstring::e2e {

enum class InputKind { Key, Click, Pause };

// No Space or Return: a click on the button is the only way the input presses "Apply".
enum class InputKey { Tab, Backtab, Left, Right, Up, Down, Home, End, PageUp, PageDown, Character };

// The slider's three channel points lie on the thumb at positions 1, 3 and 5, so that the
// outcome of a click is known from the position alone: a click at an end lands on the thumb there
// or pages to that end (one page is larger than the range), and a click in the middle lands on
// the thumb at 3 or pages from it to an end.
enum class ClickTarget {
  SliderLeftEnd,
  SliderMiddle,
  SliderRightEnd,
  SliderBelowChannel,  // on the slider, but neither its channel nor its thumb
  SliderFrameBorder,   // the border of the box that holds the slider
  Apply,
  Label1,
  Label2,
  LeftMargin,
  RightMargin,
  BottomMargin,
};

struct ClientPoint {
  int x = 0;
  int y = 0;
};

// Where `target` lies, from the top-left corner of the options window's client area.
ClientPoint pointOf(ClickTarget target);

struct InputStep {
  InputKind kind = InputKind::Pause;
  InputKey key = InputKey::Tab;             // a Key
  char character = 'a';                     // a Key that is a Character: a digit or a letter
  ClickTarget target = ClickTarget::Apply;  // a Click
  int pauseMilliseconds = 0;                // a Pause
  // When both timers are due at a pause, whether Timer2 ticks first (in process, where a pause
  // is a tick).
  bool timer2First = false;

  bool isApplyClick() const { return kind == InputKind::Click && target == ClickTarget::Apply; }
  // "key Shift+Tab", "type '7'", "click SliderMiddle", "pause 40 ms".
  std::string describe() const;
};

// The focus stops, in tab order.
enum class FocusStop { Apply, SliderFrame, Slider, Text1 };
const char* nameOf(FocusStop stop);

constexpr int kFirstPosition = 1;
constexpr int kLastPosition = 5;
// "Very Slow" (1) is 500 ms, each position 100 ms faster.
constexpr int intervalOf(int position) { return 500 - (position - kFirstPosition) * 100; }

// The window as a user believes it after each step, from its start: the button focused, the
// slider at 1, the strip blinking at 500 ms.
struct OptionsBelief {
  FocusStop focus = FocusStop::Apply;
  int position = kFirstPosition;
  int appliedInterval = intervalOf(kFirstPosition);
  int applyClicks = 0;

  // Keys go to the focused control: on the slider an arrow moves it by one (Right and Up towards
  // 5), Home and Page Down to 1, End and Page Up to 5; on the button an arrow passes the focus
  // (Left and Up back); the slider's box and the text box leave the slider alone. A click on the
  // slider focuses it and moves it as the channel points say; one on the button focuses it and
  // applies the position; any other click changes nothing.
  void take(const InputStep& step);
};

// `length` steps drawn from `seed`: keys, clicks and pauses of up to 120 ms. The same seed gives
// the same steps with every compiler and library (no standard distribution is used).
std::vector<InputStep> randomInput(std::uint32_t seed, int length);

constexpr const char* kSeedVariable = "LIGHTSTRING_INPUT_SEED";
// The seed that kSeedVariable names, or 1225 when it is unset, so that every run tries the same
// sequence and a failure repeats without a seed copied from the log. Throws
// std::invalid_argument when it is set but no unsigned 32-bit number.
std::uint32_t inputSeed();

}  // namespace lightstring::e2e
