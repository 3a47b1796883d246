// A headless sway of its own, run as an unprivileged user (sway refuses root), with its XWayland,
// and the tools that look at it from outside: its IPC (swaymsg) and its screenshots (grim).
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TemporaryDirectory.h"
#include "WaylandSession.h"

namespace lightstring::e2e {

class SwaySession : public WaylandSession {
 public:
  // Starts sway, its one output at `scale` (1280 x 1024 in surface coordinates), on a runtime
  // folder of its own (mode 0700, owned by the user it runs as), waits
  // for its Wayland socket, its IPC socket and its XWayland's display, and gives its seat the
  // suite's virtual pointer and keyboard. Throws std::runtime_error when any of them does not
  // come.
  explicit SwaySession(int scale = 1);
  ~SwaySession() override;
  SwaySession(const SwaySession&) = delete;
  SwaySession& operator=(const SwaySession&) = delete;

  // Starts `program` as the session's user, with the session's variables and `extra`.
  ChildProcess launch(const std::string& program, const std::vector<std::string>& args,
                      const EnvironmentChanges& extra = {}) const override;
  // Runs a tool as the session's user to its end (bounded); its standard output, or nullopt
  // when it failed or did not end in time.
  std::optional<std::string> run(const std::string& program,
                                 const std::vector<std::string>& args) const;
  // A sway command through its IPC; true when sway says it succeeded.
  bool command(const std::string& text) const;
  // Moves sway's cursor to (x, y) of the output and clicks the left button there (the seat
  // needs a pointer device for it: the suite's client gives it one).
  bool clickAt(int x, int y) override;
  int scale() const override { return scale_; }
  // Through grim.
  std::optional<ScreenImage> capture(const Rect& area) const override;
  std::string leakSuppressions() const override;
  void crash() override;
  bool raiseAndMakeFullscreen(const std::string& appId) override;

  const std::filesystem::path& runtime() const { return runtime_.path(); }

 private:
  EnvironmentChanges environment() const;
  std::string waitForDisplay();

  int scale_;
  TemporaryDirectory runtime_;
  std::optional<ChildProcess> sway_;
  std::optional<ChildProcess> devices_;  // the suite's virtual pointer and keyboard
  std::string waylandSocket_;
  std::string ipcSocket_;
  std::string display_;
};

}  // namespace lightstring::e2e
