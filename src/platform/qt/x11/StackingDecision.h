// Where the strip belongs in the stacking of the root's children: a pure decision, no X.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "shape/Rect.h"

namespace lightstring::x11 {

// One child of the root, as the stacking decision sees it.
struct StackedWindow {
  std::uint32_t id = 0;
  Rect bounds;  // on the root, its border included
  bool overrideRedirect = false;
  bool viewable = false;
  bool inputOnly = false;
  // Holds a client window with WM_STATE: a window manager's frame. awesome, i3 and icewm make
  // their frames override-redirect too, so the flag alone does not tell a frame from a menu.
  bool holdsClient = false;
  // An override-redirect window that was once seen above every managed window (overTheTop
  // below), and has stayed mapped since.
  bool seenOnTop = false;
};

enum class StackMode { Above, Below };

// A restack of the kept window just above or just below a sibling.
struct Restack {
  std::uint32_t sibling = 0;
  StackMode mode = StackMode::Above;
  bool operator==(const Restack&) const = default;
};

// Where `kept` belongs, or none when it is there: above every managed window (a frame, or a
// normal window where no manager runs) and below every other program's override-redirect window
// that covers the managed ones over the kept window's place (a screen locker, a menu, a tooltip, a
// notification). Such a window covers them when it overlaps the kept one and a managed window lies
// below it, or when it was seen above them all: a locker
// that was up before the program, with the program's own windows mapped over it since. A window
// that lies above such an override-redirect window is left above the kept one too: under xfwm4
// and mutter a window mapped while a locker is up goes over the locker, and going over that
// window would take the kept one over the locker. An override-redirect window below every managed
// window and never seen over them (a desktop widget, an animated wallpaper) covers nothing, nor
// does one elsewhere on the screen: jwm's tray, fluxbox's toolbar and awesome's bar lie above
// every managed window, and would otherwise hold the kept one under every window mapped since.
// `bottomToTop` is the root's children in stacking order.
std::optional<Restack> restackFor(std::span<const StackedWindow> bottomToTop, std::uint32_t kept);

// The other override-redirect windows (not frames) that lie above every managed window, the kept
// one aside: what the caller marks seenOnTop from now on, while they stay mapped.
std::vector<std::uint32_t> overTheTop(std::span<const StackedWindow> bottomToTop,
                                      std::uint32_t kept);

}  // namespace lightstring::x11
