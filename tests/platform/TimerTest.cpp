// Timers: when the countdown starts, restarts and stops, and what a tick runs. The same cases run
// on every window system's timers.
#include <gtest/gtest.h>

#include "EventLoop.h"
#include "platform/Form.h"
#include "platform/Timer.h"
#include "runtime/RuntimeError.h"

namespace lightstring {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::int32_t kLongInterval = 5000;  // never ticks during a test
constexpr auto kElapse = 200ms;               // long enough to tell a restart from a countdown
constexpr int kElapseSlack = 100;             // of a countdown read right after it started

FormDesign testDesign() {
  FormDesign design;
  design.name = "frmTest";
  return design;
}

class TimerTest : public testing::Test {
 protected:
  Form form{testDesign()};
};

TEST_F(TimerTest, DisabledTimerDoesNotCountDownAndEnablingStartsFromTheFullInterval) {
  Timer timer(form, false, kLongInterval);
  EXPECT_EQ(timer.remainingTime(), -1);
  timer.setEnabled(true);
  EXPECT_GT(timer.remainingTime(), kLongInterval - 50);
  timer.setEnabled(false);
  EXPECT_EQ(timer.remainingTime(), -1);
}

TEST_F(TimerTest, EnablingAnEnabledTimerOrRepeatingItsIntervalKeepsTheCountdown) {
  Timer timer(form, true, kLongInterval);
  runEventsFor(kElapse);
  const int before = timer.remainingTime();
  ASSERT_LT(before, kLongInterval - kElapseSlack);
  timer.setEnabled(true);
  timer.setInterval(kLongInterval);
  EXPECT_LE(timer.remainingTime(), before);
}

TEST_F(TimerTest, NewIntervalRestartsARunningCountdown) {
  Timer timer(form, true, kLongInterval);
  runEventsFor(kElapse);
  timer.setInterval(kLongInterval - 1000);
  EXPECT_GT(timer.remainingTime(), kLongInterval - 1000 - kElapseSlack);
  EXPECT_EQ(timer.interval(), kLongInterval - 1000);
}

TEST_F(TimerTest, IntervalOutsideWhatATimerTakesIsAnInvalidPropertyValue) {
  Timer timer(form, true, 500);
  for (const std::int32_t bad : {-1, Timer::kMaxInterval + 1}) {
    SCOPED_TRACE(bad);
    try {
      timer.setInterval(bad);
      ADD_FAILURE() << "accepted";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.number(), RuntimeError::InvalidPropertyValue);
    }
    EXPECT_EQ(timer.interval(), 500);
  }
}

TEST_F(TimerTest, ZeroIntervalNeverTicks) {
  Timer timer(form, true, 0);
  EXPECT_EQ(timer.remainingTime(), -1);
}

// A run-time error in a tick is reported and the timer goes on; a disabled timer ticks no more.
TEST_F(TimerTest, TicksRunTheHandlerUntilDisabledAndAReportedErrorDoesNotStopThem) {
  Timer timer(form, true, 20);
  int ticks = 0;
  timer.onTimer("frmTest.Timer1_Timer", [&] {
    ++ticks;
    throw RuntimeError::overflow();
  });
  testing::internal::CaptureStderr();
  const auto deadline = Clock::now() + 5s;
  while (ticks < 3 && Clock::now() < deadline) runEventsFor(10ms);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_GE(ticks, 3);
  EXPECT_NE(report.find("run-time error 6 (Overflow) in frmTest.Timer1_Timer"), std::string::npos);
  timer.setEnabled(false);
  const int stopped = ticks;
  runEventsFor(150ms);
  EXPECT_EQ(ticks, stopped);
}

}  // namespace
}  // namespace lightstring
