// What every implementation of Timer shares: its properties, its handler and its tick. Each
// window system's own Timer.cpp starts and stops the countdown (restart).
#include "platform/Timer.h"
#include "runtime/HandlerReport.h"
#include "runtime/RuntimeError.h"

namespace lightstring {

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

void Timer::tick() {
  if (handler_) runHandler(handlerName_, handler_);
}

}  // namespace lightstring
