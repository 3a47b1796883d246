// Real input through the XTEST extension: the pointer and keyboard of a user.
#include "InputDriver.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdexcept>
#include <string>

#include "XConnection.h"

namespace lightstring::e2e {

namespace {

// Turns requests to move, click and type into XTEST events, which the server treats like input
// from a device, so they meet input shapes, grabs and focus as a user's would. The larger actions
// are built from the smaller: click() moves, presses and releases, and typeText() finds the key
// for each character and leaves the pressing to tapKey(). Each finished action ends with a sync of
// the connection.
constexpr unsigned long kNoDelay = CurrentTime;
constexpr int kShiftLevel = 1;
constexpr char kFirstPrintable = ' ';
constexpr char kLastPrintable = '~';

}  // namespace

InputDriver::InputDriver(XConnection& x) : x_(x) {
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  if (!XTestQueryExtension(x_.display(), &eventBase, &errorBase, &major, &minor)) {
    throw std::runtime_error("the X server has no XTEST extension");
  }
}

void InputDriver::moveTo(int x, int y) {
  // Xvfb's XTest moves the pointer within the screen it is on, whatever screen it is given: on
  // another screen it is first warped onto ours.
  Window root = None, child = None;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned mask = 0;
  if (!XQueryPointer(x_.display(), x_.root(), &root, &child, &rootX, &rootY, &windowX, &windowY,
                     &mask)) {
    XWarpPointer(x_.display(), None, x_.root(), 0, 0, 0, 0, x, y);
  }
  XTestFakeMotionEvent(x_.display(), x_.screen(), x, y, kNoDelay);
  x_.sync();
}

void InputDriver::press(unsigned button) {
  XTestFakeButtonEvent(x_.display(), button, True, kNoDelay);
  x_.sync();
}

void InputDriver::release(unsigned button) {
  XTestFakeButtonEvent(x_.display(), button, False, kNoDelay);
  x_.sync();
}

void InputDriver::click(int x, int y, unsigned button) {
  moveTo(x, y);
  press(button);
  release(button);
}

KeyCode InputDriver::keyCodeOf(KeySym keysym) const {
  const KeyCode code = XKeysymToKeycode(x_.display(), keysym);
  // Key code 0 is Xlib's answer for a keysym that is not on the keyboard. The name can be null for
  // an unknown keysym, so the number stands in for it.
  if (code == 0) {
    const char* name = XKeysymToString(keysym);
    throw std::invalid_argument(std::string("no key produces keysym ") +
                                (name != nullptr ? name : std::to_string(keysym)));
  }
  return code;
}

// Does not sync: tapKey() queues a whole combination and syncs once at its end.
void InputDriver::key(KeyCode code, bool down) {
  XTestFakeKeyEvent(x_.display(), code, down ? True : False, kNoDelay);
}

void InputDriver::tapKey(KeySym keysym, const std::vector<KeySym>& modifiers) {
  const KeyCode code = keyCodeOf(keysym);
  std::vector<KeyCode> held;
  // All codes are looked up before the first key goes down, so an unknown modifier throws without
  // leaving a key held.
  for (KeySym modifier : modifiers) held.push_back(keyCodeOf(modifier));
  for (KeyCode m : held) key(m, true);
  key(code, true);
  key(code, false);
  for (auto m = held.rbegin(); m != held.rend(); ++m) key(*m, false);
  x_.sync();
}

void InputDriver::typeText(std::string_view text) {
  for (const char c : text) {
    KeySym keysym = NoSymbol;
    if (c == '\n') {
      keysym = XK_Return;
    } else if (c == '\t') {
      keysym = XK_Tab;
    } else if (c >= kFirstPrintable && c <= kLastPrintable) {
      keysym = static_cast<KeySym>(c);  // Latin-1 keysyms are the character codes
    } else {
      // Also reached for bytes outside ASCII, whether char is signed or not. The characters before
      // this one have been typed already.
      throw std::invalid_argument(std::string("cannot type character code ") +
                                  std::to_string(static_cast<int>(c)));
    }
    const KeyCode code = keyCodeOf(keysym);
    // Shift is added only when the plain key gives something else and the shifted one gives the
    // character: "A" needs it, "a" does not.
    const bool shifted = XkbKeycodeToKeysym(x_.display(), code, 0, 0) != keysym &&
                         XkbKeycodeToKeysym(x_.display(), code, 0, kShiftLevel) == keysym;
    tapKey(keysym, shifted ? std::vector<KeySym>{XK_Shift_L} : std::vector<KeySym>{});
  }
}

std::pair<int, int> InputDriver::pointer() const {
  Window root = None;
  Window child = None;
  int rootX = 0;
  int rootY = 0;
  int windowX = 0;
  int windowY = 0;
  unsigned mask = 0;
  XQueryPointer(x_.display(), x_.root(), &root, &child, &rootX, &rootY, &windowX, &windowY, &mask);
  return {rootX, rootY};
}

}  // namespace lightstring::e2e
