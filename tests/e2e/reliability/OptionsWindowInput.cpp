// Input steps as a user's real input to the options window.
#include "OptionsWindowInput.h"

#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace lightstring::e2e {
namespace {

// A person's clicks are never a millisecond apart. Clicks that close were seen to lose one now
// and then while the window manager replays the press that it intercepts for click-to-focus.
constexpr std::chrono::milliseconds kAfterClick{15};

KeySym keysymOf(const InputStep& step) {
  switch (step.key) {
    case InputKey::Tab:
    case InputKey::Backtab:
      return XK_Tab;
    case InputKey::Left:
      return XK_Left;
    case InputKey::Right:
      return XK_Right;
    case InputKey::Up:
      return XK_Up;
    case InputKey::Down:
      return XK_Down;
    case InputKey::Home:
      return XK_Home;
    case InputKey::End:
      return XK_End;
    case InputKey::PageUp:
      return XK_Page_Up;
    case InputKey::PageDown:
      return XK_Page_Down;
    case InputKey::Character:
      break;
  }
  return static_cast<KeySym>(step.character);  // Latin-1 keysyms are the character codes
}

}  // namespace

void OptionsWindowInput::perform(const InputStep& step) {
  switch (step.kind) {
    case InputKind::Key:
      input_.tapKey(keysymOf(step), step.key == InputKey::Backtab ? std::vector<KeySym>{XK_Shift_L}
                                                                  : std::vector<KeySym>{});
      break;
    case InputKind::Click:
      click(step.target);
      break;
    case InputKind::Pause:
      std::this_thread::sleep_for(std::chrono::milliseconds(step.pauseMilliseconds));
      break;
  }
}

void OptionsWindowInput::click(ClickTarget target) {
  const ClientPoint p = pointOf(target);
  input_.click(client_.x + p.x, client_.y + p.y);
  std::this_thread::sleep_for(kAfterClick);
}

}  // namespace lightstring::e2e
