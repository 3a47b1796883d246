// The desktops the strip is tried on: a window manager's command line, a compositor's where the
// desktop has one, and the promises of the strip that the manager's own policy refuses, each with
// its reason.
#pragma once

#include <string>
#include <vector>

namespace lightstring::e2e {

// What the strip promises a user on any desktop, checked from outside.
enum class Promise {
  PlaceAndShape,         // at (0, 0), 1000 x 50, shaped to the picture's 6236 pixels
  ShownOnlyInPlace,      // from its first map on, never viewable anywhere else or unshaped
  ScreenPixels,          // the picture's pixels there, what lies beneath everywhere else
  OffTheTaskBar,         // skip-taskbar, or a window type a task bar leaves out
  ClicksThroughGaps,     // between bulbs, below the drawing, right of the drawing
  ClickInTheCorner,      // below the first bulb, in the screen's top-left corner
  NeverActiveOrFocused,  // also after a click on a bulb
  AboveTopMost,          // back above another always-on-top window within 100 ms
};
const char* nameOf(Promise promise);

struct LeftOut {
  Promise promise;
  const char* reason;
};

struct Desktop {
  const char* name;  // letters, digits and underscores: it names the ctest entry
  // The window manager's command line; "{config}" stands for the configuration file written
  // from `config`. Empty: the harness's own openbox.
  std::vector<std::string> manager = {};
  // The configuration file's text; a function, as some are made from the system's own default.
  std::string (*config)() = nullptr;
  bool sessionBus = false;  // run in a private session bus of dbus-run-session
  // The manager is a Wayland compositor, and the strip runs on the XWayland it starts.
  bool xwayland = false;
  // A compositing manager started after the window manager; empty for none.
  std::vector<std::string> compositor = {};
  // Whether the screen is composited once the desktop is up (by the manager or the compositor).
  bool composited = false;
  std::vector<LeftOut> leftOut = {};

  bool promises(Promise promise) const;
};

const std::vector<Desktop>& desktops();

}  // namespace lightstring::e2e
