// "Apply" from the keyboard alone: Tab to it, then Enter, the keypad's Enter or Space presses it,
// and the strip blinks at the slider's speed; Enter anywhere else presses nothing.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <thread>

#include "BlinkReport.h"
#include "RunningProgram.h"

namespace lightstring::e2e {
namespace {

constexpr auto kWatch = std::chrono::milliseconds(2500);
constexpr auto kBetweenKeys = std::chrono::milliseconds(100);

struct KeyCase {
  const char* name;
  KeySym press;       // pressed once the focus is where the case puts it
  bool focusOnApply;  // false: the key is pressed on the slider
  int blinkAfter;     // the interval the strip then keeps
  friend void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }
};

class KeyboardApplyTest : public testing::TestWithParam<KeyCase> {
 protected:
  void tap(KeySym key) {
    program->input.tapKey(key);
    std::this_thread::sleep_for(kBetweenKeys);
  }

  XServerSession session;
  std::unique_ptr<RunningProgram> program;
};

TEST_P(KeyboardApplyTest, TheKeyPressesOnlyTheFocusedApply) {
  program = std::make_unique<RunningProgram>(session);
  ASSERT_NE(program->options, None);
  ASSERT_TRUE(program->waitForPlacement(std::chrono::seconds(5)));
  // Keys before the window manager activates the options window may go elsewhere.
  ASSERT_TRUE(program->waitForActiveOptions(std::chrono::seconds(3)));
  ASSERT_TRUE(blinksEvery(500, *program, kWatch));

  // "Apply" holds the focus first; the slider's box and then the slider follow it.
  tap(XK_Tab);
  tap(XK_Tab);
  tap(XK_End);   // "Very Fast"
  tap(XK_Left);  // "Fast", 200 ms
  if (GetParam().focusOnApply) {
    tap(XK_Tab);  // the interval box below the window
    tap(XK_Tab);  // round to "Apply"
  }
  tap(GetParam().press);
  EXPECT_TRUE(blinksEvery(GetParam().blinkAfter, *program, kWatch));
}

std::string keyCaseName(const testing::TestParamInfo<KeyCase>& run) { return run.param.name; }

INSTANTIATE_TEST_SUITE_P(Keys, KeyboardApplyTest,
                         testing::Values(KeyCase{"EnterOnApply", XK_Return, true, 200},
                                         KeyCase{"KeypadEnterOnApply", XK_KP_Enter, true, 200},
                                         KeyCase{"SpaceOnApply", XK_space, true, 200},
                                         KeyCase{"EnterOnTheSlider", XK_Return, false, 500}),
                         keyCaseName);

}  // namespace
}  // namespace lightstring::e2e
