// A user's clicks on the options window's slider and "Apply" button.
#include "OptionsClicks.h"

#include <thread>

#include "BlinkReport.h"

namespace lightstring::e2e {
namespace {

// Synthetic clicks on two controls a millisecond apart were seen to lose the second now and then
// on a loaded machine.
constexpr auto kAfterClick = std::chrono::milliseconds(150);

// The slider sits inside the border of its box at (8, 24) of the client area: a 1-pixel border
// in the Qt program, a 2-pixel sunken one in the Win32 program, whose channel begins some pixels
// in from the slider's ends. Both channels run along row 12 of the slider, above the ticks.
constexpr int kSliderLeft = 10;
constexpr int kChannelY = 26 + 12;
// Long enough for a median of inner spans at 100 ms after the old speed's last frame.
constexpr auto kProofWatch = std::chrono::milliseconds(1500);
// The middle of the button at (8, 80), 105 x 25.
constexpr int kApplyX = 8 + 52;
constexpr int kApplyY = 80 + 12;

}  // namespace

void OptionsClicks::sliderRight() { clickAt(kSliderLeft + 85, kChannelY); }

void OptionsClicks::sliderLeft() { clickAt(kSliderLeft + 20, kChannelY); }

void OptionsClicks::apply() { clickAt(kApplyX, kApplyY); }

void OptionsClicks::clickAt(int x, int y) {
  input_.click(client_.left + x, client_.top + y);
  std::this_thread::sleep_for(kAfterClick);
}

testing::AssertionResult applyTheFastestSpeed(ProgramWindows& program,
                                              std::chrono::milliseconds timeout) {
  const std::optional<Rect> client = program.waitForActiveOptions(timeout);
  if (!client) {
    return testing::AssertionFailure()
           << "the options window did not become active within " << timeout.count() << " ms";
  }
  OptionsClicks clicks(program.input, *client);
  clicks.sliderRight();
  clicks.apply();
  return blinksEvery(100, program, kProofWatch);
}

void expectOnlyApplySetsTheSpeed(ProgramWindows& program, OptionsClicks& clicks,
                                 std::chrono::milliseconds watch) {
  EXPECT_TRUE(blinksEvery(500, program, watch));

  clicks.sliderRight();  // "Very Fast", not yet applied
  EXPECT_TRUE(blinksEvery(500, program, watch)) << "moving the slider alone changed the speed";

  clicks.apply();
  EXPECT_TRUE(blinksEvery(100, program, watch));

  clicks.sliderLeft();
  clicks.apply();
  EXPECT_TRUE(blinksEvery(500, program, watch));
}

}  // namespace lightstring::e2e
