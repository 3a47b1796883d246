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
  // Says it is a bar or a dock (_NET_WM_WINDOW_TYPE_DOCK), as awesome's bar does.
  bool dock = false;
  // An override-redirect window that was once seen above every managed window (overTheTop
  // below), and has stayed mapped since: a locker that was up before the program.
  bool seenOnTop = false;
};

// What the decision knows beyond the stacking.
struct StackingScene {
  std::uint32_t kept = 0;
  Rect screen;   // the root
  Rect monitor;  // the monitor the kept window stands on (the screen where there is none)
  // The X server hands each client a range of window ids: an id with its low bits cleared
  // (~resourceIdMask) names the client that made it. A window manager's own windows share the
  // base of its _NET_SUPPORTING_WM_CHECK window; none where no manager names one.
  std::uint32_t resourceIdMask = 0;
  std::optional<std::uint32_t> managerBase;
  // The kept window is about to be mapped for the first time (or made anew): it is placed under
  // every other program's override-redirect window over its place, so that it never shows over a
  // menu, a bubble or another strip, not even for a moment.
  bool placing = false;
};

enum class StackMode { Above, Below };

// A restack of the kept window just above or just below a sibling.
struct Restack {
  std::uint32_t sibling = 0;
  StackMode mode = StackMode::Above;
  bool operator==(const Restack&) const = default;
};

// Where the kept window belongs, or none when it is there. It is above every managed window (a
// frame, or a normal window where no manager runs) and every bar or dock: a window that says it
// is a dock, or a manager's own override-redirect window (Window Maker's Clip says nothing of
// itself). It is never above a screen locker, an override-redirect window of another program
// over the whole monitor or the whole screen that lies above a managed window or was seen above
// them all, nor above any window over a locker (under xfwm4 and mutter a window mapped while a
// locker is up goes over the locker). Other programs' override-redirect windows over its place
// (menus, tooltips, notification bubbles, another copy's strip) are left where they are: those
// above the managed windows stay above it, and none holds it under a managed window. So two
// kept windows of two programs never move for each other.
// `bottomToTop` is the root's children in stacking order.
std::optional<Restack> restackFor(std::span<const StackedWindow> bottomToTop,
                                  const StackingScene& scene);

// The other override-redirect windows (not frames) that lie above every managed window, the kept
// one aside: what the caller marks seenOnTop from now on, while they stay mapped.
std::vector<std::uint32_t> overTheTop(std::span<const StackedWindow> bottomToTop,
                                      std::uint32_t kept);

}  // namespace lightstring::x11
