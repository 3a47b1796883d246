// The choice of the monitor whose corner the strip takes.
#include "MonitorChoice.h"

#include <algorithm>

namespace lightstring::x11 {

std::optional<Origin> primaryOrigin(std::span<const MonitorRect> monitors) {
  const auto origin = [](const MonitorRect& m) { return Origin{m.x, m.y}; };
  const auto primary = std::find_if(monitors.begin(), monitors.end(),
                                    [](const MonitorRect& m) { return m.primary; });
  if (primary != monitors.end()) return origin(*primary);
  const auto showsRootCorner =
      std::find_if(monitors.begin(), monitors.end(), [](const MonitorRect& m) {
        return m.x <= 0 && m.y <= 0 && m.x + m.width > 0 && m.y + m.height > 0;
      });
  if (showsRootCorner != monitors.end()) return origin(*showsRootCorner);
  if (monitors.empty()) return std::nullopt;
  return origin(monitors.front());
}

}  // namespace lightstring::x11
