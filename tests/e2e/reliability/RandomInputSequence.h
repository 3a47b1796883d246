// A seeded random sequence of a user's input to the options window.
#pragma once

#include <cstdint>
#include <vector>

#include "InputStep.h"

namespace lightstring::e2e {

class RandomInputSequence {
 public:
  // `length` steps drawn from `seed`: keys (Tab, Shift+Tab, arrows, Home, End, Page Up, Page
  // Down, digits and letters), clicks on the targets of ClickTarget, and pauses of up to
  // kLongestPause. The same seed gives the same steps with every compiler and library (no
  // standard distribution is used: their results are not fixed by the standard). No step is
  // Space or Return, so a click on the button is the only way the sequence presses "Apply".
  static std::vector<InputStep> make(std::uint32_t seed, int length);

  // The seed named by kSeedVariable, to try another sequence or repeat one; kDefaultSeed when it
  // is unset, so that every run tries the same sequence and a failure repeats without a seed
  // copied from the log. Throws std::invalid_argument when it is set but no unsigned 32-bit
  // number.
  static std::uint32_t seedFromEnvironment();

  static constexpr int kLongestPause = 120;  // milliseconds
  static constexpr const char* kSeedVariable = "LIGHTSTRING_INPUT_SEED";
  static constexpr std::uint32_t kDefaultSeed = 1225;
};

}  // namespace lightstring::e2e
