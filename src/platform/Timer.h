// A timer control: raises its Timer event every Interval milliseconds while enabled.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace lightstring {

class ControlParent;

class Timer {
 public:
  // The largest interval a timer takes, in milliseconds.
  static constexpr std::int32_t kMaxInterval = 65535;

  Timer(ControlParent& parent, bool enabled, std::int32_t interval);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Enabling a disabled timer starts its countdown from the full interval; disabling cancels it;
  // enabling an enabled timer changes nothing. An interval of 0 never ticks.
  void setEnabled(bool enabled);
  bool enabled() const { return enabled_; }

  // A new interval on a running timer restarts its countdown; the same interval changes nothing.
  // Throws RuntimeError::invalidPropertyValue() outside 0 to kMaxInterval.
  void setInterval(std::int32_t interval);
  std::int32_t interval() const { return interval_; }

  // The handler of the Timer event, named for error reports ("frmMain.Timer1_Timer").
  void onTimer(std::string handlerName, std::function<void()> handler);

  // Milliseconds until the next tick; -1 when the timer is not counting down.
  int remainingTime() const;

 private:
  struct Native;
  void restart();
  // Raises the Timer event: what the countdown does when it runs out.
  void tick();

  bool enabled_;
  std::int32_t interval_;
  std::string handlerName_;
  std::function<void()> handler_;
  std::unique_ptr<Native> native_;
};

}  // namespace lightstring
