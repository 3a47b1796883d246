// The program started on a private X session, with its two windows found.
#pragma once

#include "ProgramWindows.h"

namespace lightstring::e2e {

class RunningProgram : public ProgramWindows {
 public:
  // Starts the program on session, with extra environment, and waits for its windows to appear.
  explicit RunningProgram(XServerSession& session, const EnvironmentChanges& environment = {});
};

}  // namespace lightstring::e2e
