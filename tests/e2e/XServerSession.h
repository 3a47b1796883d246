// A private X server (Xvfb) on a free display, with a window manager (openbox) and a desktop of
// one known colour, for as long as the object lives.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Rgb.h"

namespace lightstring::e2e {

class TemporaryDirectory;
class WindowObserver;
class XConnection;

using namespace std::chrono_literals;

// A colour the ornament never draws: wherever a capture shows it, the desktop shows through.
constexpr Rgb kDesktopColour{0x5A, 0x3C, 0x78};

struct XServerOptions {
  int width = 1280;
  int height = 1024;
  bool windowManager = true;
  // How many screens the server has, each of width x height, and the one that displayName()
  // names (":93.1" for screen 1), on which the session's own connection, its desktop, its window
  // manager and the programs it launches live.
  int screens = 1;
  int screen = 0;
  // Xvfb -fbdir: the screen also kept as an XWD file (see XServerSession::framebufferFile).
  bool framebufferFile = false;
  // Xvfb draws the pointer into its framebuffer (not into XGetImage captures); off by default,
  // so the framebuffer file holds only what windows draw.
  bool drawPointer = false;
  Rgb desktop = kDesktopColour;
  std::chrono::milliseconds startTimeout = 10s;
};

class XServerSession {
 public:
  // Starts Xvfb on a display that it finds free itself (see startXvfb), paints the desktop, then
  // starts the window manager if asked. Throws std::runtime_error when no server or no window
  // manager came up within the options' timeout.
  explicit XServerSession(const XServerOptions& options = {});
  // A server someone else runs on `displayName` (a Wayland compositor's XWayland, say), used as
  // ours is but neither started nor ended here, its desktop left unpainted and no window manager
  // started. Throws std::runtime_error when no connection opens within the options' timeout.
  static std::unique_ptr<XServerSession> adopt(const std::string& displayName,
                                               const XServerOptions& options = {});
  // Ends the window manager, then the server (SIGTERM, a bounded wait, then SIGKILL), and
  // removes the temporary directory: the processes it started and nothing else.
  ~XServerSession();

  XServerSession(const XServerSession&) = delete;
  XServerSession& operator=(const XServerSession&) = delete;

  int displayNumber() const { return displayNumber_; }
  // ":93", or ":93.1" for a session on screen 1
  std::string displayName() const;
  int width() const { return options_.width; }
  int height() const { return options_.height; }
  Rgb desktopColour() const { return options_.desktop; }
  const std::filesystem::path& temporaryDirectory() const;
  // The XWD file of the screen when started with framebufferFile, else nullopt.
  std::optional<std::filesystem::path> framebufferFile() const;

  // Not for an adopted server.
  ChildProcess& server() { return *server_; }
  // Null while no window manager of ours runs.
  ChildProcess* windowManager() { return windowManager_.get(); }
  // Whether an EWMH window manager is running on the display (ours or anybody's).
  bool hasWindowManager() const;

  // Starts openbox with a configuration of our own and waits until it manages new windows.
  // Throws std::runtime_error when it does not within the start timeout; does nothing while
  // ours runs.
  void startWindowManager();
  // SIGTERM, so openbox hands its clients back to the root, then waits until it is gone.
  void stopWindowManager();
  // SIGKILL: openbox leaves without clean-up; the server gives its clients back to the root.
  void killWindowManager();
  void restartWindowManager();
  // Maps small probes, one after another, until a window manager (ours or another started on
  // the display) takes one in: true once one did within the start timeout. A manager announces
  // itself before it is ready, and a window mapped in that moment may never be managed.
  bool windowManagerManagesWindows();

  // Starts `program` with DISPLAY set to this display, WAYLAND_DISPLAY and QT_QPA_PLATFORM
  // removed (so a Qt program talks X to this server), then `extraEnvironment` applied on top.
  ChildProcess launchProgram(const std::string& program, const std::vector<std::string>& args = {},
                             const EnvironmentChanges& extraEnvironment = {}) const;

 private:
  struct Adopted {};
  XServerSession(Adopted, const std::string& displayName, const XServerOptions& options);
  void paintDesktop();
  void waitForWindowManager(bool running);
  std::filesystem::path writeWindowManagerConfig() const;

  XServerOptions options_;
  std::unique_ptr<TemporaryDirectory> directory_;
  int displayNumber_ = -1;
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<XConnection> connection_;
  std::unique_ptr<WindowObserver> observer_;
  std::unique_ptr<ChildProcess> windowManager_;
};

}  // namespace lightstring::e2e
