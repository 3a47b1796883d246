// A started lightstring, whichever build it is, seen from outside: its process, its two windows
// and what the screen shows of its strip.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "ChildProcess.h"
#include "InputDriver.h"
#include "LightStringFrames.h"
#include "TestWindow.h"
#include "WindowActions.h"
#include "WindowObserver.h"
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

class ProgramWindows {
 public:
  // Takes the started `process` and waits up to `timeout` for each of its windows: the strip as
  // `stripQuery` and the options window as `optionsQuery` describe them (the process's pid is
  // added to both). Throws std::runtime_error when the strip never appears; `options` stays None
  // when the options window does not.
  ProgramWindows(XServerSession& session, ChildProcess process, WindowQuery stripQuery,
                 WindowQuery optionsQuery, std::chrono::milliseconds timeout);
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;
  // Ends the process if it still runs.
  ~ProgramWindows();

  XServerSession& session;
  XConnection x;
  WindowObserver observer{x};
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
  // Waits until the strip shows another picture than it does now: a blink, after which the
  // program has gone round its event loop at least once more.
  bool waitForNextFrame(std::chrono::milliseconds timeout);
  // Waits until the options window is the active window (input sent before may be lost), and
  // returns its client area in root coordinates; nothing when it does not become active in time.
  std::optional<Rect> waitForActiveOptions(std::chrono::milliseconds timeout);
};

// Clicks the strip's cut-out (below the drawing, between two bulbs, in a gap of the wire, right of
// the picture), each of which must reach `beneath`, a window under the strip, and bulbs and the
// wire, which must not.
testing::AssertionResult clicksPassOnlyThroughTheCutOut(ProgramWindows& program,
                                                        TestWindow& beneath);

// Clicks (x, y) every tenth of a second until a press reaches `beneath`; false at `timeout`. A
// click that follows one on the strip at once is now and then lost on its way (seen under several
// window managers, never after a pause), so a click that must arrive is repeated.
bool clickUntilAPressArrives(InputDriver& input, TestWindow& beneath, int x, int y,
                             std::chrono::milliseconds timeout);

// Whether the window manager was told that `window` has a fixed size, width x height: the normal
// hints' minimum and maximum sizes both give it.
testing::AssertionResult hasFixedSize(const WindowObserver& observer, Window window, int width,
                                      int height);

// Whether no window manager has taken `window` over, nor can: override-redirect, no frame around
// it, no WM_STATE, not in the manager's client list (so in no task bar or pager).
testing::AssertionResult isUnmanaged(const WindowObserver& observer, Window window);

// The median of the spans' lengths, leaving out the first and the last (cut by the watch).
double medianInnerSpan(const std::vector<FrameSpan>& spans);

}  // namespace lightstring::e2e
