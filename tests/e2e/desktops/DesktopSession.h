// One desktop of the table, up and running on a private X server of its own: the window
// manager, in a session bus of its own where it needs one, and the compositor where there is one.
#pragma once

#include <memory>

#include "ChildProcess.h"
#include "DesktopTable.h"
#include "TemporaryDirectory.h"
#include "XServerSession.h"

namespace lightstring::e2e {

class DesktopSession {
 public:
  // Starts the server, then the manager (or, for a Wayland compositor, the manager, then takes
  // the XWayland it starts as the server), and waits until it manages windows; then the compositor,
  // and waits until the screen is composited if the desktop says it is. Throws std::runtime_error
  // with the manager's first words of complaint when any of that does not happen in time.
  explicit DesktopSession(const Desktop& desktop);
  // Ends the compositor, then the manager with everything in its process group, then the server.
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  XServerSession& server() { return *server_; }

 private:
  EnvironmentChanges environment() const;
  std::vector<std::string> command(const std::vector<std::string>& line) const;
  void startManager();
  // The display of the XWayland that the manager started, once there is one; our process then
  // holds its XAUTHORITY, as clients of it need.
  std::string waitForXWayland();
  void startCompositor();
  bool screenIsComposited() const;

  const Desktop& desktop_;
  TemporaryDirectory home_{"lightstring-desktop"};
  std::unique_ptr<XServerSession> server_;
  std::unique_ptr<ChildProcess> manager_;
  std::unique_ptr<ChildProcess> compositor_;
};

}  // namespace lightstring::e2e
