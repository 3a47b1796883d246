// Timers on QTimer.
#include "platform/Timer.h"

#include <QTimer>

#include "platform/HandlerReport.h"
#include "platform/RuntimeError.h"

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

void Timer::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  restart();
}

void Timer::setInterval(std::int32_t interval) {
  if (interval < 0 || interval > kMaxInterval) throw RuntimeError::invalidPropertyValue();
  if (interval == interval_) return;
  interval_ = interval;
  restart();
}

void Timer::onTimer(std::string handlerName, std::function<void()> handler) {
  handlerName_ = std::move(handlerName);
  handler_ = std::move(handler);
}

int Timer::remainingTime() const { return native_->timer.remainingTime(); }

void Timer::tick() {
  if (handler_) runHandler(handlerName_, handler_);
}

void Timer::restart() {
  if (enabled_ && interval_ > 0) {
    native_->timer.start(interval_);
  } else {
    native_->timer.stop();
  }
}

}  // namespace lightstring
