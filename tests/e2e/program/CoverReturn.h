// The strip's return above a window that covers it, timed from outside.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "ProgramWindows.h"

namespace lightstring::e2e {

constexpr std::chrono::milliseconds kBackAboveLimit{100};

// The strip answers within milliseconds, so the program is held (SIGSTOP) while `coverIt` maps,
// raises or activates a window over the strip and returns that window. The cover must be seen
// above the strip in the stacking before the program goes on: a manager that keeps it below even
// then (openbox stacks a frame it maps or raises just above its own highest frame, under the
// strip) leaves the held strip to be lowered under it, as any client may lower a window. Let go
// (SIGCONT), the strip must be above the cover within `limit`. Prints how the cover got over the
// strip and how long the return took; a failure says where each stands among the root's
// children and what lies above the strip.
testing::AssertionResult returnsAboveTheCover(ProgramWindows& program, const char* how,
                                              const std::function<Window()>& coverIt,
                                              std::chrono::milliseconds limit = kBackAboveLimit);

// Where the strip and `other` stand among the root's children, bottom to top, and every window
// above the strip: by id, class, title, override-redirect and mapped.
std::string stackingAround(ProgramWindows& program, Window other);

}  // namespace lightstring::e2e
