// One step of a user's input to the options window: a key, a click on a known point, or a pause.
#pragma once

#include <string>

namespace lightstring::e2e {

enum class InputKind { Key, Click, Pause };

enum class InputKey {
  Tab,
  Backtab,  // Shift+Tab
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  Character,  // a digit or a lower-case letter, as typed
};

// Points of the options window that a click aims at. The slider's three channel points lie on
// the thumb at positions 1, 3 and 5, so that the outcome of a click is known from the position
// alone: a click at an end lands on the thumb there or pages to that end (one page is larger than
// the range), and a click in the middle lands on the thumb at 3 or pages from it to an end.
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
  InputKey key = InputKey::Tab;             // when kind is Key
  char character = 'a';                     // when key is Character
  ClickTarget target = ClickTarget::Apply;  // when kind is Click
  int pauseMilliseconds = 0;                // when kind is Pause
  // When both timers are due at a pause, whether Timer2 ticks first (in-process runs only, where
  // a pause is a tick).
  bool timer2First = false;

  bool isApplyClick() const { return kind == InputKind::Click && target == ClickTarget::Apply; }
  // "key Tab", "type '7'", "click SliderMiddle", "pause 40 ms".
  std::string describe() const;
};

}  // namespace lightstring::e2e
