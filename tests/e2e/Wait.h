// Bounded waiting: poll a condition until it holds or a deadline passes.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace lightstring::e2e {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kDefaultPollInterval = 10ms;

// Returns as soon as `condition` holds, or false once `timeout` has passed. The condition is asked
// at least once, and once more at the deadline, so a slow last poll still counts.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds pollInterval = kDefaultPollInterval);

// Like waitUntil for a probe that yields a value once there is one; nullopt when time ran out.
template <typename T>
std::optional<T> waitFor(const std::function<std::optional<T>()>& probe,
                         std::chrono::milliseconds timeout,
                         std::chrono::milliseconds pollInterval = kDefaultPollInterval) {
  std::optional<T> value;
  waitUntil(
      [&] {
        value = probe();
        return value.has_value();
      },
      timeout, pollInterval);
  return value;
}

}  // namespace lightstring::e2e
