// kwin_wayland on its virtual backend, with its XWayland, and KWin's fake input for the clicks.
#pragma once

#include <optional>
#include <string>

#include "TemporaryDirectory.h"
#include "WaylandSession.h"

namespace lightstring::e2e {

class KWinSession : public WaylandSession {
 public:
  // Starts a copy of kwin_wayland (the installed binary carries a file capability that a
  // sandbox may refuse to execute) on a runtime folder of its own, waits for its socket and its
  // XWayland, and starts the suite's fake pointer. Throws std::runtime_error when any of them
  // does not come.
  KWinSession();
  ~KWinSession() override;

  ChildProcess launch(const std::string& program, const std::vector<std::string>& args,
                      const EnvironmentChanges& extra = {}) const override;
  bool clickAt(int x, int y) override;
  // KWin hands its screenshots only to the programs its desktop files allow.
  std::optional<ScreenImage> capture(const Rect&) const override { return std::nullopt; }
  // No client can ask KWin for it without a session bus and its scripting.
  void crash() override;
  bool raiseAndMakeFullscreen(const std::string&) override { return false; }

 private:
  EnvironmentChanges environment() const;

  TemporaryDirectory runtime_;
  std::optional<ChildProcess> kwin_;
  std::optional<ChildProcess> pointer_;
  std::string display_;
  int commands_ = -1;  // the fake pointer's FIFO, held open for writing
};

}  // namespace lightstring::e2e
