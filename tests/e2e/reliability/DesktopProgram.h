// A desktop's own program beside the strip (a window manager, a compositor, a screen saver),
// started on a session with a home of its own, so that it reads none of the user's settings and
// leaves nothing of its own behind; ended with its whole process group.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TemporaryDirectory.h"
#include "XServerSession.h"

namespace lightstring::e2e {

class DesktopProgram {
 public:
  // Its home is made now, and its environment has `extra` on top.
  explicit DesktopProgram(const XServerSession& session, const EnvironmentChanges& extra = {});
  // Starts `command` on the session; with `sessionBus` under a private dbus-run-session (xfwm4
  // and mutter want one). Throws std::runtime_error when it cannot be executed.
  void start(const std::vector<std::string>& command, bool sessionBus = false);

  ChildProcess& process() { return *process_; }
  const std::filesystem::path& home() const { return home_.path(); }
  // Runs `command` to its end (within 10 s) with the same environment; true when it exited 0.
  bool runToEnd(const std::vector<std::string>& command, std::string* errors = nullptr) const;

 private:
  EnvironmentChanges environment() const;

  const XServerSession& session_;
  TemporaryDirectory home_{"lightstring-desktop-home"};
  EnvironmentChanges extra_;
  std::unique_ptr<ChildProcess> process_;
};

// Starts the window manager `command` on `session` and waits until it manages windows and names
// itself `name` (found in _NET_WM_NAME of its check window, without case: marco is
// "Metacity (Marco)"). Throws
// std::runtime_error when it does not within the session's start timeout.
std::unique_ptr<DesktopProgram> startWindowManager(XServerSession& session,
                                                   const std::vector<std::string>& command,
                                                   const std::string& name);

}  // namespace lightstring::e2e
