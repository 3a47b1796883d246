// The program started on a private X session.
#include "RunningProgram.h"

#include <string>

namespace lightstring::e2e {
namespace {

// Starts the program under test and checks how it ends. Both ways to start it go through one
// environment builder, so a bare start and a fully awaited one run under the same settings.
constexpr auto kStartTimeout = std::chrono::seconds(20);

}  // namespace

EnvironmentChanges programEnvironment(const XServerSession& session, EnvironmentChanges extra) {
  // emplace leaves an existing key alone, so a value the caller put in extra wins over these
  // defaults.
  extra.emplace("XDG_RUNTIME_DIR", session.temporaryDirectory().string());
  extra.emplace("LSAN_OPTIONS", "print_suppressions=0:suppressions=" LIGHTSTRING_LSAN_SUPPRESSIONS);
  return extra;
}

ChildProcess startProgram(XServerSession& session, const std::vector<std::string>& args,
                          const EnvironmentChanges& extra) {
  return session.launchProgram(LIGHTSTRING_PROGRAM, args, programEnvironment(session, extra));
}

RunningProgram::RunningProgram(XServerSession& s, const EnvironmentChanges& environment)
    : ProgramWindows(s,
                     s.launchProgram(LIGHTSTRING_PROGRAM, {}, programEnvironment(s, environment)),
                     {.title = "lightstring"}, {.title = "Options"}, kStartTimeout) {}

RunningProgram::~RunningProgram() {
  // A test that has already ended or killed the program gets no second verdict here.
  if (!process.isRunning()) return;
  // The length before SIGTERM is the baseline: only output added during shutdown fails the test,
  // though the message shows all of it.
  const std::size_t before = process.standardOutput().size() + process.standardError().size();
  const auto status = process.terminate();
  const std::string printed = process.standardOutput() + process.standardError();
  if (!status || !status->exitedWith(0) || printed.size() != before) {
    ADD_FAILURE() << "SIGTERM did not end the program quietly with status 0: "
                  << (status ? ::testing::PrintToString(*status) : "still running")
                  << "\nits output:\n"
                  << printed;
  }
}

}  // namespace lightstring::e2e
