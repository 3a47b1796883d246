// A headless sway of its own, run as an unprivileged user (sway refuses root), with its XWayland,
// and the tools that look at it from outside: its IPC (swaymsg) and its screenshots (grim).
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ScreenImage.h"
#include "TemporaryDirectory.h"

namespace lightstring::e2e {

class SwaySession {
 public:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 1024;

  // Starts sway on a runtime folder of its own (mode 0700, owned by the user it runs as) and
  // waits for its Wayland socket, its IPC socket and its XWayland's display. Throws
  // std::runtime_error when any of them does not come.
  SwaySession();
  ~SwaySession();
  SwaySession(const SwaySession&) = delete;
  SwaySession& operator=(const SwaySession&) = delete;

  // Starts `program` as the session's user, with the session's variables and `extra`.
  ChildProcess launch(const std::string& program, const std::vector<std::string>& args,
                      const EnvironmentChanges& extra = {}) const;
  // Runs a tool as the session's user to its end (bounded); its standard output, or nullopt
  // when it failed or did not end in time.
  std::optional<std::string> run(const std::string& program,
                                 const std::vector<std::string>& args) const;
  // A sway command through its IPC; true when sway says it succeeded.
  bool command(const std::string& text) const;
  // Moves sway's cursor to (x, y) of the output and clicks the left button there.
  bool clickAt(int x, int y) const;
  // The output's pixels of `area`, through grim.
  ScreenImage capture(const Rect& area) const;

  const std::filesystem::path& runtime() const { return runtime_.path(); }

 private:
  EnvironmentChanges environment() const;
  std::string waitForDisplay();

  TemporaryDirectory runtime_;
  std::optional<ChildProcess> sway_;
  std::string waylandSocket_;
  std::string ipcSocket_;
  std::string display_;
};

}  // namespace lightstring::e2e
