// Timers on QTimer.
#include "platform/Timer.h"

#include <QTimer>

namespace lightstring {

struct Timer::Native {
  QTimer timer;
};

Timer::Timer(ControlParent&, bool enabled, std::int32_t interval)
    : enabled_(enabled), interval_(interval), native_(std::make_unique<Native>()) {
  // Blinks are seen: a coarse timer's slack of up to 5% would show as uneven frames.
  native_->timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&native_->timer, &QTimer::timeout, [this] { tick(); });
  restart();
}

Timer::~Timer() = default;

int Timer::remainingTime() const { return native_->timer.remainingTime(); }

void Timer::restart() {
  if (enabled_ && interval_ > 0) {
    native_->timer.start(interval_);
  } else {
    native_->timer.stop();
  }
}

}  // namespace lightstring
