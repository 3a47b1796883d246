// Desktop programs beside the strip, each with a home of its own.
#include "DesktopProgram.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "PrivateHome.h"
#include "Wait.h"
#include "WindowObserver.h"
#include "XConnection.h"

namespace lightstring::e2e {

DesktopProgram::DesktopProgram(const XServerSession& session, const EnvironmentChanges& extra)
    : session_(session), extra_(extra) {}

// With `sessionBus`, {"marco", "--replace"} runs as dbus-run-session with the arguments "--",
// "marco", "--replace"; process_ then stands for that wrapper, whose child is the program. On a
// second call the new process is launched before the assignment destroys the old ChildProcess.
void DesktopProgram::start(const std::vector<std::string>& command, bool sessionBus) {
  std::vector<std::string> words = command;
  if (sessionBus) words.insert(words.begin(), {"dbus-run-session", "--"});
  const std::string program = words.front();
  words.erase(words.begin());
  process_ = std::make_unique<ChildProcess>(
      ChildProcess::launch(program, words, environment(), ProcessGroup::Own));
}

EnvironmentChanges DesktopProgram::environment() const {
  const auto& home = home_.path();
  EnvironmentChanges environment = privateHomeEnvironment(home, home / "runtime");
  environment["DISPLAY"] = session_.displayName();
  environment["GSETTINGS_BACKEND"] = "memory";
  // Applied last and by assignment, so an entry of `extra_` wins over the private home, DISPLAY
  // and the settings backend alike.
  for (const auto& [name, value] : extra_) environment[name] = value;
  return environment;
}

// Leaves process_ alone, so it can run beside the started program. `command` must not be empty. A
// run still going after ten seconds counts as false, and `errors` is filled on success too.
bool DesktopProgram::runToEnd(const std::vector<std::string>& command, std::string* errors) const {
  std::vector<std::string> args(command.begin() + 1, command.end());
  ChildProcess run = ChildProcess::launch(command.front(), args, environment());
  const auto status = run.waitForExit(std::chrono::seconds(10));
  if (errors) *errors = run.standardError();
  return status && status->exitedWith(0);
}

std::unique_ptr<DesktopProgram> startWindowManager(XServerSession& session,
                                                   const std::vector<std::string>& command,
                                                   const std::string& name) {
  auto manager = std::make_unique<DesktopProgram>(session);
  manager->start(command, /*sessionBus=*/true);
  const auto lower = [](std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
  };
  XConnection x(session.displayName());
  WindowObserver observer(x);
  const bool named = waitUntil(
      [&] {
        // A part of the name is enough, in either case: "Metacity (Marco)" matches "marco". While
        // no manager has a name, the empty string keeps the wait going.
        return lower(observer.windowManagerName().value_or("")).find(lower(name)) !=
               std::string::npos;
      },
      std::chrono::seconds(20));
  // Whether windows are really managed is asked only once the name has appeared.
  if (!named || !session.windowManagerManagesWindows()) {
    throw std::runtime_error(command.front() + " did not manage the display: " +
                             observer.windowManagerName().value_or("no manager") + "; " +
                             manager->process().standardError());
  }
  return manager;
}

}  // namespace lightstring::e2e
