// The strip's window looked at about a thousand times a second while the program starts.
#include "StartWatch.h"

#include <X11/Xlib.h>

#include "WindowObserver.h"
#include "XConnection.h"

namespace lightstring::e2e {
namespace {
constexpr auto kLookInterval = std::chrono::microseconds(500);
}

StartWatch::StartWatch(const std::string& displayName, std::string title, Rect place,
                       Rect shapeExtents)
    : displayName_(displayName),
      title_(std::move(title)),
      place_(place),
      shapeExtents_(shapeExtents),
      thread_([this] { look(); }) {}

StartWatch::~StartWatch() { stop(); }

StartWatch::Report StartWatch::stop() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  return report_;
}

void StartWatch::look() {
  using Clock = std::chrono::steady_clock;
  XConnection x(displayName_);
  WindowObserver observer(x);
  Window strip = None;
  Clock::time_point created{};
  std::optional<Clock::time_point> firstMap;
  while (!stopping_) {
    std::this_thread::sleep_for(kLookInterval);
    if (strip == None) {
      // Before it is mapped too: the first map must be seen.
      // The program's own window of that name, not the toolkit's hidden leader, which has no
      // class.
      const auto found =
          observer.findClients({.title = title_, .wmClass = title_, .viewableOnly = false});
      if (found.empty()) continue;
      strip = found.front();
      created = Clock::now();
    }
    ++report_.looks;
    if (!observer.isViewable(strip)) continue;
    ++report_.viewableLooks;
    const auto now = Clock::now();
    if (!firstMap) firstMap = now;
    const Rect geometry = observer.rootGeometry(strip).value_or(Rect{});
    const auto extents = observer.shapeExtents(strip);
    const Rect shape = extents && extents->boundingShaped ? extents->bounding : Rect{};
    if (geometry == place_ && shape == shapeExtents_) continue;
    report_.strays.push_back(
        {std::chrono::duration<double, std::milli>(now - *firstMap).count(), geometry, shape});
  }
  if (strip != None) {
    report_.lookedForMs = std::chrono::duration<double, std::milli>(Clock::now() - created).count();
  }
}

}  // namespace lightstring::e2e
