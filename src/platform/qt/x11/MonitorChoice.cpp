// The choice of the monitor whose corner the strip takes.
#include "MonitorChoice.h"

#include <algorithm>

namespace lightstring::x11 {

std::optional<Origin> primaryOrigin(std::span<const Monitor> monitors) {
  const auto origin = [](const Monitor& m) { return Origin{m.area.left, m.area.top}; };
  const auto primary =
      std::find_if(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.primary; });
  if (primary != monitors.end()) return origin(*primary);
  // Without a primary, monitors at (0, 300) and (1920, 0) both miss the root's corner, so the
  // first listed gives the origin (0, 300).
  const auto showsRootCorner = std::find_if(monitors.begin(), monitors.end(),
                                            [](const Monitor& m) { return m.area.contains(0, 0); });
  if (showsRootCorner != monitors.end()) return origin(*showsRootCorner);
  // This test has to come before front(), which is undefined on an empty span.
  if (monitors.empty()) return std::nullopt;
  return origin(monitors.front());
}

}  // namespace lightstring::x11
