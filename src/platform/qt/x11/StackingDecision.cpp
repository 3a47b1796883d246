// The stacking decision over the root's children, bottom to top.
#include "StackingDecision.h"

#include <algorithm>

namespace lightstring::x11 {
namespace {

bool draws(const StackedWindow& w) { return w.viewable && !w.inputOnly; }

// A window that draws and that a manager stacks: the kept window goes above it.
bool isManaged(const StackedWindow& w) {
  return draws(w) && (!w.overrideRedirect || w.holdsClient);
}

bool isManagersOwn(const StackedWindow& w, const StackingScene& scene) {
  return scene.managerBase && (w.id & ~scene.resourceIdMask) == *scene.managerBase;
}

// A bar, a tray, a dock or the Clip: the kept window goes above it too.
bool isPanel(const StackedWindow& w, const StackingScene& scene) {
  return draws(w) && (w.dock || (w.overrideRedirect && isManagersOwn(w, scene)));
}

// Another program's window that no manager stacks: a menu, a tooltip, a bubble, a locker.
bool isOtherOverrideRedirect(const StackedWindow& w, const StackingScene& scene) {
  return draws(w) && w.overrideRedirect && !w.holdsClient && !isPanel(w, scene);
}

bool holds(const Rect& outer, const Rect& inner) {
  return !inner.isEmpty() && outer.left <= inner.left && outer.top <= inner.top &&
         outer.right >= inner.right && outer.bottom >= inner.bottom;
}

// A locker covers the whole monitor or the whole screen, and lies above a managed window or was
// seen above them all: a full-screen override-redirect window below every managed one is a
// desktop's wallpaper.
bool isLocker(const StackedWindow& w, const StackingScene& scene, bool managedBelow) {
  return isOtherOverrideRedirect(w, scene) &&
         (holds(w.bounds, scene.monitor) || holds(w.bounds, scene.screen)) &&
         (managedBelow || w.seenOnTop);
}

}  // namespace

std::optional<Restack> restackFor(std::span<const StackedWindow> bottomToTop,
                                  const StackingScene& scene) {
  const auto keptWindow = std::find_if(bottomToTop.begin(), bottomToTop.end(),
                                       [&](const StackedWindow& w) { return w.id == scene.kept; });
  if (keptWindow == bottomToTop.end() || (!keptWindow->viewable && !scene.placing)) {
    return std::nullopt;
  }
  const auto keptAt = static_cast<std::size_t>(keptWindow - bottomToTop.begin());
  std::optional<std::size_t> floor;  // the highest window that must lie under the kept one
  std::optional<std::size_t> cover;  // the lowest locker: nothing from there up is looked at
  bool managedBelow = false;
  for (std::size_t i = 0; i < bottomToTop.size() && !cover; ++i) {
    const StackedWindow& w = bottomToTop[i];
    if (i == keptAt) continue;
    if (isLocker(w, scene, managedBelow)) {
      cover = i;
    } else if (isManaged(w) || isPanel(w, scene)) {
      floor = i;
      managedBelow = managedBelow || isManaged(w);
    }
  }
  // Placed anew, it also goes under the other programs' windows over its place.
  std::optional<std::size_t> overlapped;
  if (scene.placing) {
    for (std::size_t i = floor ? *floor + 1 : 0; i < keptAt && !overlapped; ++i) {
      const StackedWindow& w = bottomToTop[i];
      if (isOtherOverrideRedirect(w, scene) && w.bounds.intersects(keptWindow->bounds)) {
        overlapped = i;
      }
    }
  }
  const bool aboveFloor = !floor || keptAt > *floor;
  const bool underCover = !cover || keptAt < *cover;
  if (aboveFloor && underCover && !overlapped) return std::nullopt;
  if (floor) return Restack{bottomToTop[*floor].id, StackMode::Above};
  const std::size_t lowest = std::min(cover.value_or(keptAt), overlapped.value_or(keptAt));
  return Restack{bottomToTop[lowest].id, StackMode::Below};
}

std::vector<std::uint32_t> overTheTop(std::span<const StackedWindow> bottomToTop,
                                      std::uint32_t kept) {
  std::vector<std::uint32_t> above;
  for (const StackedWindow& w : bottomToTop) {
    if (w.id == kept) continue;
    if (isManaged(w)) {
      above.clear();
    } else if (draws(w) && w.overrideRedirect && !w.holdsClient) {
      above.push_back(w.id);
    }
  }
  return above;
}

}  // namespace lightstring::x11
