// Which monitor's top-left corner is the screen's (0, 0) for the strip: a pure choice, no X.
#pragma once

#include <optional>
#include <span>

#include "shape/Rect.h"

namespace lightstring::x11 {

// A monitor as RandR lists it, in root coordinates.
struct Monitor {
  Rect area;
  bool primary = false;
};

struct Origin {
  int x = 0;
  int y = 0;
  bool operator==(const Origin&) const = default;
};

// The top-left corner of the primary monitor, as screen (0, 0) is on Windows. Where no monitor
// is primary, the monitor that shows the root's (0, 0), and where none does, the first listed.
// None when there is no monitor at all (the caller keeps the root's corner).
std::optional<Origin> primaryOrigin(std::span<const Monitor> monitors);

}  // namespace lightstring::x11
