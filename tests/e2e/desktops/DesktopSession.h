// One desktop of the table, up and running on a private X server of its own: the window
// manager, in buses of its own where it needs them, and the rest of its session (a compositor, a
// panel) where there is one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DesktopTable.h"
#include "TemporaryDirectory.h"
#include "WindowObserver.h"
#include "XServerSession.h"

namespace lightstring::e2e {

class DesktopSession {
 public:
  // Starts the buses, the server, then the manager (or, for a Wayland compositor, the manager,
  // then takes the XWayland it starts as the server), and proves that the manager is up and the
  // named one: it names itself so and manages a probe window. Then the rest of the session, and
  // waits until the screen is composited if the desktop says it is and until its top panel is
  // on the screen. Throws std::runtime_error with the manager's first words of complaint when
  // any of that does not happen in time.
  explicit DesktopSession(const Desktop& desktop);
  // Ends the session's programs, then the manager with everything in its process group, then the
  // server and the buses.
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  XServerSession& server() { return *server_; }
  // The environment of the row's own programs: its home, its buses, its display.
  EnvironmentChanges environment() const;
  // What the strip's program is given besides the X display: on a Wayland compositor, its
  // Wayland socket, as a session there gives it (the program then asks it for the layer shell).
  EnvironmentChanges programEnvironment() const;

 private:
  std::vector<std::string> command(const std::vector<std::string>& line) const;
  void startBuses();
  void startManager();
  void proveManager();
  std::optional<std::string> managerNameOn(const WindowObserver& observer) const;
  // The display of the XWayland that the manager started, once there is one; our process then
  // holds its XAUTHORITY, as clients of it need.
  std::string waitForXWayland();
  void startSession();
  bool screenIsComposited() const;

  const Desktop& desktop_;
  TemporaryDirectory home_{"lightstring-desktop"};
  std::unique_ptr<ChildProcess> systemBus_;
  std::unique_ptr<ChildProcess> sessionBus_;
  std::unique_ptr<XServerSession> server_;
  std::unique_ptr<ChildProcess> manager_;
  std::vector<ChildProcess> session_;
};

}  // namespace lightstring::e2e
