// Where the strip belongs in the stacking of the root's children: a pure decision, no X.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace lightstring::x11 {

// One child of the root, as the stacking decision sees it.
struct StackedWindow {
  std::uint32_t id = 0;
  bool overrideRedirect = false;
  bool viewable = false;
  bool inputOnly = false;
  // Holds a client window with WM_STATE: a window manager's frame. awesome, i3 and icewm make
  // their frames override-redirect too, so the flag alone does not tell a frame from a menu.
  bool holdsClient = false;
};

// The sibling to restack `kept` just above, or none when it is where it belongs: above every
// managed window (a frame, or a normal window where no manager runs) and below every other
// program's override-redirect window (a screen locker, a menu, a tooltip, a notification) that
// lies over a managed window. A window that lies above such an override-redirect window is left
// above the kept one too: under xfwm4 and mutter a window mapped while a locker is up goes over
// the locker, and going over that window would take the kept one over the locker. An
// override-redirect window below every managed window (a desktop widget, an animated wallpaper)
// covers nothing. `bottomToTop` is the root's children in stacking order.
std::optional<std::uint32_t> siblingToRestackAbove(std::span<const StackedWindow> bottomToTop,
                                                   std::uint32_t kept);

}  // namespace lightstring::x11
