// The program started on a private X session, with its two windows found.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "ChildProcess.h"
#include "InputDriver.h"
#include "LightStringFrames.h"
#include "WindowActions.h"
#include "WindowInspector.h"
#include "XConnection.h"
#include "XServerSession.h"

namespace lightstring::e2e {

using Clock = std::chrono::steady_clock;

// One stretch of time a frame stayed on the screen.
struct FrameSpan {
  Frame frame;
  Clock::time_point start;
  Clock::time_point end;
  double milliseconds() const {
    return std::chrono::duration<double, std::milli>(end - start).count();
  }
};

class RunningProgram {
 public:
  // Starts the program on session, with extra environment, and waits for its windows to appear.
  explicit RunningProgram(XServerSession& session, const EnvironmentChanges& environment = {});
  ~RunningProgram();

  XServerSession& session;
  XConnection x;
  WindowInspector inspector{x};
  InputDriver input{x};
  WindowActions actions{x};
  LightStringFrames frames;
  ChildProcess process;
  Window strip = None;
  Window options = None;

  // Waits until the strip is at (0, 0), 1000 x 50.
  bool waitForPlacement(std::chrono::milliseconds timeout);
  // Captures the strip's drawn rows every few milliseconds for `duration`, and returns the frames
  // seen in order with how long each stayed.
  std::vector<FrameSpan> watchFrames(std::chrono::milliseconds duration);
  ScreenImage captureStrip();
};

// The median of the spans' lengths, leaving out the first and the last (cut by the watch).
double medianInnerSpan(const std::vector<FrameSpan>& spans);

}  // namespace lightstring::e2e
