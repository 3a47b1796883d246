// lightstring.exe started under Wine on a private X session, with its two windows found.
#pragma once

#include <chrono>
#include <vector>

#include "ChildProcess.h"
#include "InputDriver.h"
#include "LightStringFrames.h"
#include "RunningProgram.h"
#include "WindowActions.h"
#include "WindowInspector.h"
#include "XConnection.h"
#include "XServerSession.h"

namespace lightstring::e2e {

// The Wine prefix, quiet and without offers to install Mono or Gecko, for anything run in it.
EnvironmentChanges wineEnvironment();

class WineProgram {
 public:
  // Starts `wine lightstring.exe` on session and waits until both windows are mapped: the strip
  // (no title) and "Options". Throws std::runtime_error when the strip never appears.
  explicit WineProgram(XServerSession& session);
  // Ends the program if it still runs, then waits (bounded) until the prefix's wineserver has
  // gone with it, so that the next program starts on a server that knows the next display.
  ~WineProgram();
  WineProgram(const WineProgram&) = delete;
  WineProgram& operator=(const WineProgram&) = delete;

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
  // Captures the strip's drawn rows every few milliseconds for `duration`: the frames seen, in
  // order, with how long each stayed.
  std::vector<FrameSpan> watchFrames(std::chrono::milliseconds duration);
};

}  // namespace lightstring::e2e
