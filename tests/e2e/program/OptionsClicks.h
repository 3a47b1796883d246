// A user's clicks on the options window's slider and "Apply" button, the same points for the Qt
// program and for the Win32 one under Wine.
#pragma once

#include <gtest/gtest.h>

#include <chrono>

#include "ProgramWindows.h"

namespace lightstring::e2e {

class OptionsClicks {
 public:
  // `client` is the options window's client area in root coordinates.
  OptionsClicks(InputDriver& input, const Rect& client) : input_(input), client_(client) {}

  // In the slider's channel near its right end: from a position below 5, a page to 5 ("Very
  // Fast"). Each click is followed by a short pause, as a person's clicks are.
  void sliderRight();
  // In the channel near its left end: from a position above 1, a page to 1 ("Very Slow").
  void sliderLeft();
  void apply();

 private:
  void clickAt(int x, int y);

  InputDriver& input_;
  Rect client_;
};

// Waits until the options window is active (input before that may be lost), then clicks the
// slider near its right end and "Apply", from the start-up's position 1: fails unless the strip
// then blinks every 100 ms, or when the window does not become active within `timeout`.
testing::AssertionResult applyTheFastestSpeed(ProgramWindows& program,
                                              std::chrono::milliseconds timeout);

// From the start-up's 500 ms: the slider moved to 5 leaves the speed alone, "Apply" then makes
// it 100 ms, the slider back at 1 and "Apply" 500 ms again; each speed is watched for `watch`.
// Fails the running test where a speed is not what it should be.
void expectOnlyApplySetsTheSpeed(ProgramWindows& program, OptionsClicks& clicks,
                                 std::chrono::milliseconds watch);

}  // namespace lightstring::e2e
