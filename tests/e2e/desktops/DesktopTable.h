// The desktops the strip is tried on: a window manager's command line, the rest of the session
// (a compositor, a panel) where the desktop has one, and the promises of the strip that the
// manager's own policy refuses, each with its reason.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shape/Rect.h"

namespace lightstring::e2e {

// What the strip promises a user on any desktop, checked from outside.
enum class Promise {
  PlaceAndShape,         // at the primary monitor's top-left, 1000 x 50, shaped to 6236 pixels
  ShownOnlyInPlace,      // from its first map on, never viewable anywhere else or unshaped
  ScreenPixels,          // the picture's pixels there, what lies beneath everywhere else: no
                         // shadow, no frame
  OffTheTaskBar,         // skip-taskbar kept by the manager, or no managed window at all
  ClicksThroughGaps,     // between bulbs, below the drawing, right of the drawing
  ClickInTheCorner,      // below the first bulb, in the screen's top-left corner
  OverThePanel,          // above a top panel's window, a bulb over it taking the pointer
  ClickToThePanel,       // a cut-out over a top panel leaving the pointer to the panel
  OnEveryWorkspace,      // still shown after a switch to another workspace
  NeverActiveOrFocused,  // neither active nor focused
  BulbClickKept,         // a click on a bulb reaches nothing beneath and leaves it unfocused
  AboveTopMost,          // back above another always-on-top window within 100 ms
  // Under another program's bubble or menu over it, which lies above every window, and back
  // above a window mapped after it within 100 ms
  UnderBubblesAndMenus,
};

// Another program's override-redirect window over the strip.
enum class Overlay {
  NotificationBubble,  // dunst's, for a notify-send on the row's session bus
  PopupMenu,           // a Qt popup menu, open
};
const char* nameOf(Overlay overlay);
const char* nameOf(Promise promise);

struct LeftOut {
  Promise promise;
  const char* reason;
};

struct Desktop {
  const char* name;  // letters, digits and underscores: it names the ctest entry
  // How the manager names itself: the start of _NET_WM_NAME on its _NET_SUPPORTING_WM_CHECK
  // window. A row whose manager does not say so, and manage a probe window, never starts the
  // program. None: no manager runs at all, and the row proves that none does.
  const char* managerName;
  // The window manager's command line; "{config}" stands for the configuration file written
  // from `config`. Empty: the harness's own openbox.
  std::vector<std::string> manager = {};
  // A property of the manager's own on its check window, where it names itself nowhere else
  // (Window Maker's _WINDOWMAKER_NOTICEBOARD): the row's name for it is then managerName.
  const char* managerMark = nullptr;
  // The configuration file's text; a function, as some are made from the system's own default.
  std::string (*config)() = nullptr;
  // The screen the row's display names: the program, the manager and the test's windows on
  // screen 1 of a server with two.
  int screen = 0;
  bool sessionBus = false;  // the row's processes share a private session bus
  // A private system bus too, with a configuration of the suite's own and no services.
  bool systemBus = false;
  // The manager is a Wayland compositor, and the strip runs on the XWayland it starts.
  bool xwayland = false;
  // Programs of the session started once the manager is up: a compositor, a panel.
  std::vector<std::vector<std::string>> session = {};
  // Whether the screen is composited once the desktop is up (by the manager or the compositor).
  bool composited = false;
  // WM_CLASS (either part) or title of a panel's window the session puts at the top of the screen;
  // none: no panel.
  const char* topPanel = nullptr;
  // Where a window of the manager's own holds the screen's corner under the strip (Window
  // Maker's Clip): a click through the strip there is that window's.
  std::optional<Rect> cornerDock = std::nullopt;
  // Other programs' windows shown over the strip once the other promises are checked.
  std::vector<Overlay> overlays = {};
  // The manager's own command that shows workspace 2; empty: _NET_CURRENT_DESKTOP asked of the
  // root, as a pager does.
  std::vector<std::string> secondWorkspace = {};
  // The manager keeps _NET_WM_STATE_ABOVE windows in a layer of their own; without one, the
  // cover over the strip is a plain window.
  bool aboveLayer = true;
  // The shell opens its overview at its start, and Escape closes it.
  bool overviewAtStart = false;
  // The screen's width: a panel's clock, which changes under the strip, is kept out of the
  // strip's rectangle.
  int screenWidth = 1280;
  std::vector<LeftOut> leftOut = {};

  bool promises(Promise promise) const;
};

const std::vector<Desktop>& desktops();

}  // namespace lightstring::e2e
