// lightstring.exe under Wine on a private X session.
#include "WineProgram.h"

namespace lightstring::e2e {
namespace {

// Wine may still be setting up its prefix on a slow machine.
constexpr auto kStartTimeout = std::chrono::seconds(60);
// The wineserver stays a few seconds after its last program by default.
constexpr auto kWineserverExitTimeout = std::chrono::seconds(20);
constexpr const char* kWindowClass = "lightstring.exe";

}  // namespace

EnvironmentChanges wineEnvironment() {
  EnvironmentChanges environment{{"WINEDEBUG", "-all"},
                                 {"WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d"}};
  if (*LIGHTSTRING_WINEPREFIX) environment.emplace("WINEPREFIX", LIGHTSTRING_WINEPREFIX);
  return environment;
}

WineProgram::WineProgram(XServerSession& s)
    : ProgramWindows(
          s, s.launchProgram(LIGHTSTRING_WINE, {LIGHTSTRING_WINDOWS_PROGRAM}, wineEnvironment()),
          {.title = "", .wmClass = kWindowClass}, {.title = "Options", .wmClass = kWindowClass},
          kStartTimeout) {}

WineProgram::~WineProgram() {
  if (process.isRunning()) process.terminate();
  ChildProcess wait = ChildProcess::launch(LIGHTSTRING_WINESERVER, {"--wait"}, wineEnvironment());
  if (!wait.waitForExit(kWineserverExitTimeout)) wait.terminate();
}

}  // namespace lightstring::e2e
