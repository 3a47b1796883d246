// Timers on SetTimer and KillTimer, ticking through the form's window.
#include "platform/Timer.h"

#include <algorithm>
#include <chrono>

#include "FormWindow.h"
#include "platform/ControlParent.h"
#include "platform/Form.h"

namespace lightstring {

// The window system does not tell how long a timer has left: the countdown's start is kept here.
struct Timer::Native {
  FormWindow* window = nullptr;
  UINT_PTR id = 0;
  bool counting = false;
  std::chrono::steady_clock::time_point started;
};

Timer::Timer(ControlParent& parent, bool enabled, std::int32_t interval)
    : enabled_(enabled), interval_(interval), native_(std::make_unique<Native>()) {
  native_->window = parent.form().hWnd().window;
  native_->id = native_->window->addTimer([this] {
    native_->started = std::chrono::steady_clock::now();
    tick();
  });
  restart();
}

Timer::~Timer() { native_->window->removeTimer(native_->id); }

int Timer::remainingTime() const {
  if (!native_->counting) return -1;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - native_->started);
  return static_cast<int>(std::max<std::int64_t>(0, interval_ - elapsed.count()));
}

// SetTimer on a live id replaces the timer, so its countdown starts again from the full interval.
void Timer::restart() {
  HWND window = native_->window->hwnd();
  native_->counting = enabled_ && interval_ > 0;
  if (native_->counting) {
    SetTimer(window, native_->id, static_cast<UINT>(interval_), nullptr);
    native_->started = std::chrono::steady_clock::now();
  } else {
    KillTimer(window, native_->id);
  }
}

}  // namespace lightstring
