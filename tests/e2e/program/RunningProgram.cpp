// The program started on a private X session.
#include "RunningProgram.h"

namespace lightstring::e2e {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);

EnvironmentChanges programEnvironment(const XServerSession& session, EnvironmentChanges extra) {
  extra.emplace("XDG_RUNTIME_DIR", session.temporaryDirectory().string());
  extra.emplace("LSAN_OPTIONS", "suppressions=" LIGHTSTRING_LSAN_SUPPRESSIONS);
  return extra;
}

}  // namespace

RunningProgram::RunningProgram(XServerSession& s, const EnvironmentChanges& environment)
    : ProgramWindows(s,
                     s.launchProgram(LIGHTSTRING_PROGRAM, {}, programEnvironment(s, environment)),
                     {.title = "lightstring"}, {.title = "Options"}, kStartTimeout) {}

}  // namespace lightstring::e2e
