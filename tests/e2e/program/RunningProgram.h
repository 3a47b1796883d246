// The program started on a private X session, with its two windows found.
#pragma once

#include "ProgramWindows.h"

namespace lightstring::e2e {

class RunningProgram : public ProgramWindows {
 public:
  // Starts the program on session, with extra environment, and waits for its windows to appear.
  explicit RunningProgram(XServerSession& session, const EnvironmentChanges& environment = {});
  // Ends the program if it still runs, as the session's end or a SIGTERM ends it: through its
  // event loop, with status 0 and nothing printed, so LeakSanitizer has looked at it too. Fails
  // the running test where it ends otherwise.
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
};

// The program's environment on `session` in the tests: a private runtime folder, and the leak
// checker's suppressions.
EnvironmentChanges programEnvironment(const XServerSession& session, EnvironmentChanges extra = {});

// The program started on `session` with `args`, in that environment, not waited for.
ChildProcess startProgram(XServerSession& session, const std::vector<std::string>& args = {},
                          const EnvironmentChanges& extra = {});

}  // namespace lightstring::e2e
