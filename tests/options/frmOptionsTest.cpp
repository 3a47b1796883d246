// The options window, driven through real (simulated) input: the slider names the speed, "Apply"
// hands its interval to the strip's timers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <chrono>
#include <thread>

#include "options/frmOptions.h"
#include "platform/DefaultInstance.h"
#include "strip/frmMain.h"

namespace lightstring {
namespace {

// Drives the options window with simulated keys, clicks and slider moves, then compares what its
// controls and the strip's two timers report. SetUp shows the strip through its default instance,
// picks the options window out of the application's top-level widgets by title and keeps pointers
// to its slider, button and line edit. The tests act mostly on those widgets and read the outcome
// through the control members of options and strip. The forms live outside the fixture, so
// TearDown destroys the default instances to keep one test's state out of the next.
class frmOptionsTest : public testing::Test {
 public:  // the input table's steps reach the widgets too
  void SetUp() override {
    defaultInstance<frmMain>().Show();  // loads the strip, which shows the options window
    window = findWindow("Options");
    ASSERT_NE(window, nullptr);
    // Without a name, findChild searches the whole subtree and takes a match by type alone, so
    // these lookups rely on the window holding one slider, one button and one line edit.
    slider = window->findChild<QSlider*>();
    apply = window->findChild<QPushButton*>();
    text = window->findChild<QLineEdit*>();
    // A fatal failure in SetUp makes GoogleTest skip the test body, which is why the tests use the
    // three pointers unchecked. TearDown still runs.
    ASSERT_TRUE(slider && apply && text);
  }
  void TearDown() override { DefaultInstances::destroyAll(); }

  // The title must match exactly. Hidden top-level widgets are searched too, and nullptr means
  // that no title matched.
  static QWidget* findWindow(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->windowTitle() == title) return w;
    }
    return nullptr;
  }

  // QSlider clamps the value to its range and signals only a real change, so a move to the
  // position it already has raises nothing.
  void moveSliderTo(int position) { slider->setValue(position); }

  // A click in the channel near one end, well away from the thumb at position 2.
  void clickChannel(bool towardsMax) {
    // QSlider::initStyleOption is protected, so the fields that decide where the groove and the
    // thumb lie are copied by hand.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->value();
    option.sliderValue = slider->value();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    const QRect groove = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                         QStyle::SC_SliderGroove, slider);
    // Position 2 of 1 to 5 puts the thumb a quarter of the way along. The right has room for a
    // point 12 pixels in, while the left point stays 2 pixels from the groove's edge.
    const QPoint at(towardsMax ? groove.right() - 12 : groove.left() + 2, groove.center().y());
    // A press on the thumb would start a drag instead of a page step. The fatal failure ends only
    // this method; the caller goes on.
    ASSERT_EQ(slider->style()->hitTestComplexControl(QStyle::CC_Slider, &option, at, slider),
              QStyle::SC_SliderGroove);
    QTest::mousePress(slider, Qt::LeftButton, {}, at);
    // The release ends the repeated page steps that a held press in the channel sets off.
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
  }

  frmMain& strip = defaultInstance<frmMain>();
  frmOptions& options = defaultInstance<frmOptions>();
  // None of these pointers owns its widget. They are used again after the window has been closed
  // and reshown, so closing must not delete the widgets.
  QWidget* window = nullptr;
  QSlider* slider = nullptr;
  QPushButton* apply = nullptr;
  QLineEdit* text = nullptr;
};

TEST_F(frmOptionsTest, OpensAsDesigned) {
  EXPECT_EQ(window->size(), QSize(121, 113));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_EQ(options.Slider1.value(), 1);
  EXPECT_EQ(options.Label1.caption(), "Lights Speed");
  EXPECT_EQ(options.Label2.caption(), "Very Slow");
  EXPECT_EQ(options.Text1.text(), "500");
  EXPECT_EQ(apply->text(), "Apply");
  EXPECT_FALSE(apply->isDefault());
  EXPECT_FALSE(apply->autoDefault());
  EXPECT_EQ(slider->minimum(), 1);
  EXPECT_EQ(slider->maximum(), 5);
  EXPECT_EQ(slider->singleStep(), 1);
  // The step is far wider than the range, so one page step from anywhere is clamped to an end: 2 +
  // 100 gives 5 and 2 - 100 gives 1.
  EXPECT_EQ(slider->pageStep(), 100);
  EXPECT_EQ(slider->tickInterval(), 1);
  EXPECT_NE(slider->tickPosition(), QSlider::NoTicks);
  EXPECT_GE(text->y(), window->height()) << "the interval text lies below the visible window";
  // 500 ms belongs to position 1, so slider, text and timers agree before anything is applied.
  EXPECT_EQ(strip.Timer1.interval(), 500);
  EXPECT_EQ(strip.Timer2.interval(), 500);
}

TEST_F(frmOptionsTest, TabOrderStartsAtApplyAndReachesTheHiddenText) {
  EXPECT_EQ(window->focusWidget(), apply);
  // The frame two levels above the slider is a tab stop of its own, just ahead of the slider.
  QWidget* sliderFrame = slider->parentWidget()->parentWidget();
  const QWidget* expected[] = {sliderFrame, slider, text, apply};
  QWidget* at = apply;
  for (const QWidget* next : expected) {
    // Moves on at least once, then past widgets that Tab does not stop at. The chain is a ring, so
    // the fourth step comes back to apply.
    at = at->nextInFocusChain();
    while (!(at->focusPolicy() & Qt::TabFocus)) at = at->nextInFocusChain();
    EXPECT_EQ(at, next);
  }
}

TEST_F(frmOptionsTest, EachPositionNamesItsSpeedAndInterval) {
  // The interval is 600 less 100 times the position: position 5 gives 100 ms, position 1 gives
  // 500.
  const struct {
    int position;
    const char* name;
    const char* interval;
  } cases[] = {{5, "Very Fast", "100"},
               {4, "Fast", "200"},
               {3, "Medium", "300"},
               {2, "Slow", "400"},
               {1, "Very Slow", "500"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    moveSliderTo(c.position);
    EXPECT_EQ(options.Label2.caption(), c.name);
    EXPECT_EQ(options.Text1.text(), c.interval);
    EXPECT_EQ(strip.Timer1.interval(), 500) << "moving the slider changes no speed";
  }
}

TEST_F(frmOptionsTest, KeysAndChannelClicksMoveTheSliderAndRaiseChange) {
  const struct {
    const char* name;
    std::function<void(frmOptionsTest&)> input;
    int expected;
  } cases[] = {
      {"Right arrow", [](frmOptionsTest& t) { QTest::keyClick(t.slider, Qt::Key_Right); }, 3},
      {"Left arrow", [](frmOptionsTest& t) { QTest::keyClick(t.slider, Qt::Key_Left); }, 1},
      {"Home", [](frmOptionsTest& t) { QTest::keyClick(t.slider, Qt::Key_Home); }, 1},
      {"End", [](frmOptionsTest& t) { QTest::keyClick(t.slider, Qt::Key_End); }, 5},
      {"Page Up", [](frmOptionsTest& t) { QTest::keyClick(t.slider, Qt::Key_PageUp); }, 5},
      {"Page Down", [](frmOptionsTest& t) { QTest::keyClick(t.slider, Qt::Key_PageDown); }, 1},
      {"channel right of the thumb", [](frmOptionsTest& t) { t.clickChannel(true); }, 5},
      {"channel left of the thumb", [](frmOptionsTest& t) { t.clickChannel(false); }, 1},
  };
  // Indexed by the slider position itself. Positions start at 1, so slot 0 is only a filler.
  const char* names[] = {"", "Very Slow", "Slow", "Medium", "Fast", "Very Fast"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // From 2 each input has to change the value. From 1, Left or Home would move nothing and raise
    // no change.
    moveSliderTo(2);
    ASSERT_EQ(options.Label2.caption(), "Slow");
    c.input(*this);
    EXPECT_EQ(options.Slider1.value(), c.expected);
    EXPECT_EQ(options.Label2.caption(), names[c.expected]);
  }
}

TEST_F(frmOptionsTest, ApplySetsBothIntervalsAndSwitchesTimer1OnInEveryState) {
  const struct {
    const char* name;
    std::function<void(frmMain&)> enter;
    bool timer2Before;
  } cases[] = {
      {"A due", [](frmMain&) {}, false},
      {"B due", [](frmMain& m) { m.Timer1_Timer(); }, true},
      {"both due",
       [](frmMain& m) {
         // Calling the handler directly hands over to Timer2 without waiting for a tick. Switching
         // Timer1 back on then leaves both running.
         m.Timer1_Timer();
         m.Timer1.setEnabled(true);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to A due at 500 ms.
    if (strip.Timer2.enabled()) strip.Timer2_Timer();
    // 200 ms differs from the 500 that each row starts at, so an Apply without effect would show.
    moveSliderTo(4);
    c.enter(strip);
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_TRUE(strip.Timer1.enabled());
    EXPECT_EQ(strip.Timer2.enabled(), c.timer2Before) << "Apply never touches Timer2's switch";
    EXPECT_EQ(strip.Timer1.interval(), 200);
    EXPECT_EQ(strip.Timer2.interval(), 200);
    // Applying position 1 also restores 500 ms for the next row.
    moveSliderTo(1);
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_EQ(strip.Timer1.interval(), 500);
  }
}

TEST_F(frmOptionsTest, ApplyTwiceAtOnePositionChangesNothingMore) {
  moveSliderTo(5);
  QTest::mouseClick(apply, Qt::LeftButton);
  const int remaining = strip.Timer1.remainingTime();
  // Real time passes between the two reads, so a countdown started anew shows.
  constexpr int kPassed = 40;
  // Sleeping blocks this thread without running its event loop, so no tick is handled meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(kPassed));
  QTest::mouseClick(apply, Qt::LeftButton);
  EXPECT_EQ(strip.Timer1.interval(), 100);
  EXPECT_EQ(strip.Timer2.interval(), 100);
  // With 98 ms left at the first read, at most 98 - 40 + 5 = 63 may be left now; a restarted
  // countdown would read close to 100. The 5 ms allow for rounding.
  EXPECT_LE(strip.Timer1.remainingTime(), remaining - kPassed + 5)
      << "the second Apply restarted the countdown (" << remaining << " ms left before it)";
}

TEST_F(frmOptionsTest, OnlyApplyChangesTheSpeed) {
  moveSliderTo(4);
  moveSliderTo(1);
  EXPECT_EQ(options.Label2.caption(), "Very Slow");
  EXPECT_EQ(options.Text1.text(), "500");
  EXPECT_EQ(strip.Timer1.interval(), 500);
  EXPECT_EQ(strip.Timer2.interval(), 500);
}

TEST_F(frmOptionsTest, TypedIntervalTextChangesNothingUntilTheSliderOverwritesIt) {
  text->setFocus();
  // Selects the old text so that the digits replace it instead of joining the 500.
  QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(text, "123");
  ASSERT_EQ(options.Text1.text(), "123");
  QTest::mouseClick(apply, Qt::LeftButton);
  // The slider is still at 1, so Apply keeps 500 and does not take the typed 123.
  EXPECT_EQ(strip.Timer1.interval(), 500);
  moveSliderTo(3);
  EXPECT_EQ(options.Text1.text(), "300");
}

// Shown again: the window on the screen stays as the user left it; one that was closed comes back
// at the speed the strip blinks at, whatever its slider showed when it was closed, so that "Apply"
// there keeps that speed.
TEST_F(frmOptionsTest, ShownAgainAClosedWindowShowsTheSpeedThatRuns) {
  const struct {
    const char* name;
    int applied;  // slider position applied before
    int leftAt;   // where the slider was then left, not applied
    bool closed;
    int shownPosition;
    const char* shownName;
    const char* shownText;
  } cases[] = {
      {"closed at the applied speed", 5, 5, true, 5, "Very Fast", "100"},
      {"closed with another speed chosen", 4, 2, true, 4, "Fast", "200"},
      {"closed at the start-up's speed", 1, 3, true, 1, "Very Slow", "500"},
      {"still shown: left as it is", 4, 2, false, 2, "Slow", "400"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one window, so each first applies its own speed and does not depend on the
    // row before.
    moveSliderTo(c.applied);
    QTest::mouseClick(apply, Qt::LeftButton);
    moveSliderTo(c.leftAt);
    if (c.closed) window->close();
    ASSERT_EQ(options.isLoaded(), !c.closed);
    frmOptions::showInFront();
    EXPECT_TRUE(options.isLoaded());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(options.Slider1.value(), c.shownPosition);
    EXPECT_EQ(options.Label2.caption(), c.shownName);
    EXPECT_EQ(options.Text1.text(), c.shownText);
    const int running = strip.Timer1.interval();
    QTest::mouseClick(apply, Qt::LeftButton);
    // In the row left open, 200 ms runs while the slider shows 2, so Apply there moves to 400.
    // Only a reopened window must keep the running speed.
    if (c.closed) {
      EXPECT_EQ(strip.Timer1.interval(), running) << "Apply changed the speed";
    }
  }
}

TEST(frmOptionsLoadTest, IntervalTextThatIsNoNumberIsReportedAndTheStripStillShows) {
  // Has to come before Show, because loading the strip reads this text as its interval. The
  // fixture would show the strip too early, hence a plain TEST.
  defaultInstance<frmOptions>().Text1.setText("fast");
  testing::internal::CaptureStderr();
  frmMain& strip = defaultInstance<frmMain>();
  strip.Show();
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("run-time error 13 (Type mismatch) in frmMain.Form_Load"),
            std::string::npos)
      << report;
  EXPECT_TRUE(strip.isVisible());
  EXPECT_TRUE(strip.ShapeRegion.has_value()) << "the steps before the error have run";
  EXPECT_EQ(strip.Timer1.interval(), 500);
  // No fixture cleans up here, and the spoiled text would otherwise reach later tests.
  DefaultInstances::destroyAll();
}

}  // namespace
}  // namespace lightstring
