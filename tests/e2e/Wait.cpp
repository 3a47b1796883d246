// Bounded waiting: poll a condition until it holds or a deadline passes.
#include "Wait.h"

namespace lightstring::e2e {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds pollInterval) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(pollInterval, deadline - now));
  }
  return true;
}

}  // namespace lightstring::e2e
