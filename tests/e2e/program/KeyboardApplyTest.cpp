// "Apply" from the keyboard alone: Tab to it, then Enter, the keypad's Enter or Space presses it,
// and the strip blinks at the slider's speed; Enter anywhere else presses nothing. Each key that
// moves the focus or the slider is seen to arrive: the options window looks different after it.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "BlinkReport.h"
#include "RunningProgram.h"
#include "ScreenImage.h"
#include "ShapePrinters.h"
#include "Wait.h"

namespace lightstring::e2e {
namespace {

constexpr auto kWatch = std::chrono::milliseconds(2500);
constexpr auto kKeyArrives = std::chrono::seconds(3);
constexpr int kStripBottom = 50;  // the strip lies over anything above it, and blinks

struct KeyCase {
  const char* name;
  KeySym press;       // pressed once the focus is where the case puts it
  bool focusOnApply;  // false: the key is pressed on the slider
  int blinkAfter;     // the interval the strip then keeps
  friend void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }
};

class KeyboardApplyTest : public testing::TestWithParam<KeyCase> {
 protected:
  // Taps `keys` and waits until the options window shows their effect: the focus or the slider
  // drawn elsewhere.
  testing::AssertionResult tapAndSeeIt(std::initializer_list<KeySym> keys) {
    const auto look = [&] { return ScreenImage::capture(program->x, seen); };
    const ScreenImage before = look();
    for (const KeySym key : keys) program->input.tapKey(key);
    if (waitUntil([&] { return !(look() == before); }, kKeyArrives)) {
      return testing::AssertionSuccess();
    }
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << "the options window looks the same after the keys";
    for (const KeySym key : keys) failure << " " << XKeysymToString(key);
    return failure;
  }

  XServerSession session;
  std::unique_ptr<RunningProgram> program;
  Rect seen;  // the options window's client area, below the strip
};

TEST_P(KeyboardApplyTest, TheKeyPressesOnlyTheFocusedApply) {
  program = std::make_unique<RunningProgram>(session);
  ASSERT_NE(program->options, None);
  ASSERT_TRUE(program->waitForPlacement(std::chrono::seconds(5)));
  // Keys before the window manager activates the options window may go elsewhere.
  const auto client = program->waitForActiveOptions(std::chrono::seconds(3));
  ASSERT_TRUE(client);
  seen = Rect{client->left, std::max(client->top, kStripBottom), client->right, client->bottom};
  ASSERT_FALSE(seen.isEmpty()) << "the options window lies under the strip: " << *client;
  ASSERT_TRUE(blinksEvery(500, *program, kWatch));

  // "Apply" holds the focus first; the slider's box (which shows no focus) and then the slider
  // follow it.
  ASSERT_TRUE(tapAndSeeIt({XK_Tab, XK_Tab}));
  ASSERT_TRUE(tapAndSeeIt({XK_End}));   // "Very Fast"
  ASSERT_TRUE(tapAndSeeIt({XK_Left}));  // "Fast", 200 ms
  if (GetParam().focusOnApply) {
    ASSERT_TRUE(tapAndSeeIt({XK_Tab}));  // the interval box below the window
    ASSERT_TRUE(tapAndSeeIt({XK_Tab}));  // round to "Apply"
  }
  program->input.tapKey(GetParam().press);
  EXPECT_TRUE(blinksEvery(GetParam().blinkAfter, *program, kWatch));
  if (!GetParam().focusOnApply) {
    // The key on the slider came and went: Space on "Apply", which comes after it, applies the
    // slider's 200 ms.
    ASSERT_TRUE(tapAndSeeIt({XK_Tab}));
    ASSERT_TRUE(tapAndSeeIt({XK_Tab}));
    program->input.tapKey(XK_space);
    EXPECT_TRUE(blinksEvery(200, *program, kWatch));
  }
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
