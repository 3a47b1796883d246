// lightstring.exe started under Wine on a private X session, with its two windows found.
#pragma once

#include "ProgramWindows.h"

namespace lightstring::e2e {

// The Wine prefix, quiet and without offers to install Mono or Gecko, for anything run in it.
EnvironmentChanges wineEnvironment();

class WineProgram : public ProgramWindows {
 public:
  // Starts `wine lightstring.exe` on session and waits until both windows are mapped: the strip
  // (no title) and "Options". Throws std::runtime_error when the strip never appears.
  explicit WineProgram(XServerSession& session);
  // Ends the program if it still runs, then waits (bounded) until the prefix's wineserver has
  // gone with it, so that the next program starts on a server that knows the next display.
  ~WineProgram();
};

}  // namespace lightstring::e2e
