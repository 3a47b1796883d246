// The stacking decision over the root's children, bottom to top.
#include "StackingDecision.h"

#include <algorithm>

namespace lightstring::x11 {
namespace {

// A window that draws and that a manager stacks: the kept window goes above it.
bool isManaged(const StackedWindow& w) {
  return w.viewable && !w.inputOnly && (!w.overrideRedirect || w.holdsClient);
}

// Another program's window that no manager stacks.
bool isOverrideRedirect(const StackedWindow& w) {
  return w.viewable && !w.inputOnly && w.overrideRedirect && !w.holdsClient;
}

}  // namespace

std::optional<Restack> restackFor(std::span<const StackedWindow> bottomToTop, std::uint32_t kept) {
  const auto keptWindow = std::find_if(bottomToTop.begin(), bottomToTop.end(),
                                       [kept](const StackedWindow& w) { return w.id == kept; });
  if (keptWindow == bottomToTop.end()) return std::nullopt;
  std::optional<std::size_t> keptAt;
  std::optional<std::size_t> highestManaged;  // below the ceiling
  std::optional<std::size_t> ceiling;         // the lowest override-redirect window that covers
  for (std::size_t i = 0; i < bottomToTop.size(); ++i) {
    const StackedWindow& w = bottomToTop[i];
    if (w.id == kept) {
      if (w.viewable) keptAt = i;
    } else if (ceiling) {
      continue;
    } else if (isManaged(w)) {
      highestManaged = i;
    } else if (isOverrideRedirect(w) && w.bounds.intersects(keptWindow->bounds) &&
               (highestManaged || w.seenOnTop)) {
      ceiling = i;
    }
  }
  if (!keptAt) return std::nullopt;
  if (ceiling && *keptAt > *ceiling) return Restack{bottomToTop[*ceiling].id, StackMode::Below};
  if (highestManaged && *keptAt < *highestManaged) {
    return Restack{bottomToTop[*highestManaged].id, StackMode::Above};
  }
  return std::nullopt;
}

std::vector<std::uint32_t> overTheTop(std::span<const StackedWindow> bottomToTop,
                                      std::uint32_t kept) {
  std::vector<std::uint32_t> above;
  for (const StackedWindow& w : bottomToTop) {
    if (w.id == kept) continue;
    if (isManaged(w)) {
      above.clear();
    } else if (isOverrideRedirect(w)) {
      above.push_back(w.id);
    }
  }
  return above;
}

}  // namespace lightstring::x11
