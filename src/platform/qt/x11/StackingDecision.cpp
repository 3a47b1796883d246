// The stacking decision over the root's children, bottom to top.
#include "StackingDecision.h"

namespace lightstring::x11 {
namespace {

// A window that draws and that a manager stacks: the kept window goes above it.
bool isManaged(const StackedWindow& w) {
  return w.viewable && !w.inputOnly && (!w.overrideRedirect || w.holdsClient);
}

// Another program's window that no manager stacks: the kept window stays below it.
bool isOverrideRedirect(const StackedWindow& w) {
  return w.viewable && !w.inputOnly && w.overrideRedirect && !w.holdsClient;
}

}  // namespace

std::optional<std::uint32_t> siblingToRestackAbove(std::span<const StackedWindow> bottomToTop,
                                                   std::uint32_t kept) {
  std::optional<std::size_t> keptAt;
  std::optional<std::size_t> highestManaged;  // below the first override-redirect window over one
  std::optional<std::size_t> ceiling;         // that override-redirect window
  for (std::size_t i = 0; i < bottomToTop.size(); ++i) {
    const StackedWindow& w = bottomToTop[i];
    if (w.id == kept) {
      if (w.viewable) keptAt = i;
      continue;
    }
    if (ceiling) continue;
    if (isManaged(w)) {
      highestManaged = i;
    } else if (isOverrideRedirect(w) && highestManaged) {
      ceiling = i;
    }
  }
  if (!keptAt || !highestManaged) return std::nullopt;
  const bool inPlace = *keptAt > *highestManaged && (!ceiling || *keptAt < *ceiling);
  if (inPlace) return std::nullopt;
  return bottomToTop[*highestManaged].id;
}

}  // namespace lightstring::x11
