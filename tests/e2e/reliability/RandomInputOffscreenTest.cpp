// A seeded random sequence of input through the options window, in process on Qt's offscreen
// platform, with the blink cycle's invariants checked after every step. The same sequence runs on
// a real X server in RandomInputTest; the belief it checks there is checked here against the
// controls themselves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWindow>
#include <array>

#include "OptionsInput.h"
#include "options/frmOptions.h"
#include "platform/DefaultInstance.h"
#include "strip/frmMain.h"

namespace lightstring {
namespace {

using e2e::ClickTarget;
using e2e::FocusStop;
using e2e::InputKey;
using e2e::InputKind;
using e2e::InputStep;
using e2e::OptionsBelief;

// By InputKey, but for Character.
constexpr std::array<Qt::Key, 10> kQtKeys{
    Qt::Key_Tab,  Qt::Key_Backtab, Qt::Key_Left, Qt::Key_Right,  Qt::Key_Up,
    Qt::Key_Down, Qt::Key_Home,    Qt::Key_End,  Qt::Key_PageUp, Qt::Key_PageDown};

constexpr int kSteps = 6000;

class RandomInputOffscreenTest : public testing::Test {
 public:  // the table of click targets names the controls
  void SetUp() override {
    strip.Show();  // loads the strip, which shows the options window
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->windowTitle() == "Options") window = w;
    }
    ASSERT_NE(window, nullptr);
    slider = window->findChild<QSlider*>();
    apply = window->findChild<QPushButton*>();
    text = window->findChild<QLineEdit*>();
    ASSERT_TRUE(slider && apply && text);
    sliderFrame = slider->parentWidget()->parentWidget();
    for (QLabel* label : window->findChildren<QLabel*>()) {
      (label->text() == "Lights Speed" ? label1 : label2) = label;
    }
    ASSERT_TRUE(label1 && label2);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }
  void TearDown() override { DefaultInstances::destroyAll(); }

  QStyle::SubControl sliderPartAt(QPoint inSlider, int position) const {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = position;
    option.sliderValue = position;
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    return slider->style()->hitTestComplexControl(QStyle::CC_Slider, &option, inSlider, slider);
  }

  std::optional<FocusStop> focusStop() const {
    const QWidget* focus = window->focusWidget();
    if (focus == apply) return FocusStop::Apply;
    if (focus == sliderFrame) return FocusStop::SliderFrame;
    if (focus == slider) return FocusStop::Slider;
    if (focus == text) return FocusStop::Text1;
    return std::nullopt;
  }

  // What the user does, through the window as the platform would hand it input: keys to the
  // focused control, clicks to the control under the point.
  void perform(const InputStep& step) {
    QWindow* handle = window->windowHandle();
    switch (step.kind) {
      case InputKind::Key:
        if (step.key == InputKey::Character) {
          QTest::keyClick(handle, step.character);
        } else {
          QTest::keyClick(handle, kQtKeys[static_cast<std::size_t>(step.key)],
                          step.key == InputKey::Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        }
        break;
      case InputKind::Click: {
        const e2e::ClientPoint p = e2e::pointOf(step.target);
        QTest::mouseClick(handle, Qt::LeftButton, {}, QPoint(p.x, p.y));
        break;
      }
      case InputKind::Pause:
        // The time of a tick passes: the due timer ticks, Timer2 first when both are due and
        // the step says so.
        if (strip.Timer2.enabled() && (step.timer2First || !strip.Timer1.enabled())) {
          strip.Timer2_Timer();
        } else if (strip.Timer1.enabled()) {
          strip.Timer1_Timer();
        }
        break;
    }
    QApplication::processEvents();  // and whatever else is due, real timer ticks included
  }

  frmMain& strip = defaultInstance<frmMain>();
  QWidget* window = nullptr;
  QSlider* slider = nullptr;
  QPushButton* apply = nullptr;
  QLineEdit* text = nullptr;
  QWidget* sliderFrame = nullptr;
  QLabel* label1 = nullptr;
  QLabel* label2 = nullptr;
};

// The real X server run clicks these points from outside, trusting that they hit these controls
// whatever the slider's position.
TEST_F(RandomInputOffscreenTest, ClickTargetsLieOnTheControlsTheyName) {
  const struct {
    ClickTarget target;
    QWidget* control;  // null: the window itself
  } cases[] = {
      {ClickTarget::SliderLeftEnd, slider},
      {ClickTarget::SliderMiddle, slider},
      {ClickTarget::SliderRightEnd, slider},
      {ClickTarget::SliderBelowChannel, slider},
      {ClickTarget::SliderFrameBorder, sliderFrame},
      {ClickTarget::Apply, apply},
      {ClickTarget::Label1, label1},
      {ClickTarget::Label2, label2},
      {ClickTarget::LeftMargin, nullptr},
      {ClickTarget::RightMargin, nullptr},
      {ClickTarget::BottomMargin, nullptr},
  };
  for (const auto& c : cases) {
    const InputStep click{.kind = InputKind::Click, .target = c.target};
    SCOPED_TRACE(click.describe());
    const e2e::ClientPoint p = e2e::pointOf(c.target);
    QWidget* at = window->childAt(p.x, p.y);
    EXPECT_EQ(at, c.control) << (at ? at->metaObject()->className() : "the window");
  }

  // Each channel point is on the thumb at its own position and in the channel at every other;
  // the point below the channel is on neither at any position.
  const struct {
    ClickTarget target;
    int thumbAt;  // 0: never on the thumb
  } points[] = {{ClickTarget::SliderLeftEnd, 1},
                {ClickTarget::SliderMiddle, 3},
                {ClickTarget::SliderRightEnd, 5},
                {ClickTarget::SliderBelowChannel, 0}};
  for (const auto& point : points) {
    const e2e::ClientPoint p = e2e::pointOf(point.target);
    const QPoint inSlider = slider->mapFrom(window, QPoint(p.x, p.y));
    const InputStep click{.kind = InputKind::Click, .target = point.target};
    for (int position = e2e::kFirstPosition; position <= e2e::kLastPosition; ++position) {
      SCOPED_TRACE(click.describe() + " at position " + std::to_string(position));
      const QStyle::SubControl part = sliderPartAt(inSlider, position);
      if (point.thumbAt == 0) {
        EXPECT_NE(part, QStyle::SC_SliderGroove);
        EXPECT_NE(part, QStyle::SC_SliderHandle);
      } else {
        EXPECT_EQ(part,
                  position == point.thumbAt ? QStyle::SC_SliderHandle : QStyle::SC_SliderGroove);
      }
    }
  }
}

TEST_F(RandomInputOffscreenTest, SeededSequenceKeepsTheBlinkCycleInvariantsAfterEveryStep) {
  const std::uint32_t seed = e2e::inputSeed();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (repeat with " + e2e::kSeedVariable + "=" +
               std::to_string(seed) + ")");
  const std::vector<InputStep> steps = e2e::randomInput(seed, kSteps);
  const char* names[] = {"", "Very Slow", "Slow", "Medium", "Fast", "Very Fast"};
  OptionsBelief belief;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const InputStep& step = steps[i];
    const int before = strip.Timer1.interval();
    perform(step);
    belief.take(step);

    const bool timer1 = strip.Timer1.enabled();
    const bool timer2 = strip.Timer2.enabled();
    const int interval = strip.Timer1.interval();
    const int position = slider->value();
    const std::string at = "after step " + std::to_string(i) + " (" + step.describe() + ")";
    ASSERT_TRUE(timer1 || timer2) << at << ": both timers are off, the blinking stopped";
    if (step.kind == InputKind::Pause) {
      ASSERT_NE(timer1, timer2) << at << ": after a tick exactly one timer is on";
    }
    ASSERT_EQ(strip.Timer2.interval(), interval) << at;
    ASSERT_TRUE(interval % 100 == 0 && interval >= 100 && interval <= 500)
        << at << ": " << interval;
    if (interval != before) {
      ASSERT_TRUE(step.isApplyClick()) << at << ": the interval went from " << before << " to "
                                       << interval << " without \"Apply\"";
    }
    if (step.isApplyClick()) {
      ASSERT_TRUE(timer1) << at << ": \"Apply\" leaves Timer1 on";
      ASSERT_EQ(interval, e2e::intervalOf(position)) << at;
    }
    ASSERT_EQ(label2->text().toStdString(), names[position]) << at;

    // The run on a real X server trusts this belief.
    ASSERT_EQ(position, belief.position) << at << ": the slider is not where we believe";
    ASSERT_EQ(interval, belief.appliedInterval) << at;
    const std::optional<FocusStop> focus = focusStop();
    ASSERT_TRUE(focus.has_value()) << at << ": the focus left the four focus stops";
    ASSERT_STREQ(nameOf(*focus), nameOf(belief.focus))
        << at << ": the focus is not where we believe";
  }
  EXPECT_GT(belief.applyClicks, 0);
}

}  // namespace
}  // namespace lightstring
