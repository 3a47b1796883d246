// Real input through the XTEST extension: the pointer and keyboard of a user.
#pragma once

#include <X11/Xlib.h>

#include <string_view>
#include <utility>
#include <vector>

namespace lightstring::e2e {

class XConnection;

class InputDriver {
 public:
  // Uses `x`, which must outlive the driver. Throws std::runtime_error when the server has no
  // XTEST extension.
  explicit InputDriver(XConnection& x);

  // Each call has reached the server when it returns; what clients make of it comes later.
  void moveTo(int x, int y);
  void press(unsigned button);
  void release(unsigned button);
  // Moves to (x, y), then presses and releases `button` (1 left, 2 middle, 3 right).
  void click(int x, int y, unsigned button = Button1);

  // Presses and releases the key of `keysym`, holding the keys of `modifiers` (XK_Shift_L...)
  // around it. Throws std::invalid_argument when no key of the keyboard map produces it.
  void tapKey(KeySym keysym, const std::vector<KeySym>& modifiers = {});
  // Types printable ASCII, '\n' as Return and '\t' as Tab, with Shift where the keyboard map
  // asks for it. Throws std::invalid_argument on a character it cannot type.
  void typeText(std::string_view text);

  // Where the pointer is, in root coordinates.
  std::pair<int, int> pointer() const;

 private:
  KeyCode keyCodeOf(KeySym keysym) const;
  void key(KeyCode code, bool down);

  XConnection& x_;
};

}  // namespace lightstring::e2e
