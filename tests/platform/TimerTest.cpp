// Timers: when the countdown starts, restarts and stops, and what a tick runs.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "platform/Form.h"
#include "platform/RuntimeError.h"
#include "platform/Timer.h"

namespace lightstring {
namespace {

constexpr std::int32_t kLongInterval = 5000;  // never ticks during a test
constexpr int kElapse = 200;                  // long enough to tell a restart from a countdown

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
  QTest::qWait(kElapse);
  const int before = timer.remainingTime();
  ASSERT_LT(before, kLongInterval - kElapse / 2);
  timer.setEnabled(true);
  timer.setInterval(kLongInterval);
  EXPECT_LE(timer.remainingTime(), before);
}

TEST_F(TimerTest, NewIntervalRestartsARunningCountdown) {
  Timer timer(form, true, kLongInterval);
  QTest::qWait(kElapse);
  timer.setInterval(kLongInterval - 1000);
  EXPECT_GT(timer.remainingTime(), kLongInterval - 1000 - kElapse / 2);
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

TEST_F(TimerTest, TicksRunTheHandlerAndAReportedErrorDoesNotStopTheTimer) {
  Timer timer(form, true, 10);
  int ticks = 0;
  timer.onTimer("frmTest.Timer1_Timer", [&] {
    ++ticks;
    throw RuntimeError::overflow();
  });
  testing::internal::CaptureStderr();
  QElapsedTimer clock;
  clock.start();
  while (ticks < 2 && clock.elapsed() < 5000) QTest::qWait(5);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_GE(ticks, 2);
  EXPECT_NE(report.find("run-time error 6 (Overflow) in frmTest.Timer1_Timer"), std::string::npos);
}

}  // namespace
}  // namespace lightstring
