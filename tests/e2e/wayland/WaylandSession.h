// A Wayland compositor of the Wayland table, up and running with its XWayland: how the suite
// starts clients on it, clicks and looks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ScreenImage.h"

namespace lightstring::e2e {

class WaylandSession {
 public:
  // The output's size in surface coordinates, whatever its scale.
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 1024;

  virtual ~WaylandSession() = default;

  // Starts `program` on the compositor and its XWayland, with `extra` variables.
  virtual ChildProcess launch(const std::string& program, const std::vector<std::string>& args,
                              const EnvironmentChanges& extra = {}) const = 0;
  // Clicks the left button at (x, y) of the output; true once the compositor has had it.
  virtual bool clickAt(int x, int y) = 0;
  // Output pixels to a surface pixel each way: the output's scale.
  virtual int scale() const { return 1; }
  // The output's pixels of `area` (surface coordinates; the image has scale() pixels to each of
  // them each way); nullopt where the compositor lets no client read them.
  virtual std::optional<ScreenImage> capture(const Rect& area) const = 0;
  // The leak checker's suppressions, where the programs the session starts can read them.
  virtual std::string leakSuppressions() const { return LIGHTSTRING_LSAN_SUPPRESSIONS; }
  // Kills the compositor and its XWayland (SIGKILL), as a crash would.
  virtual void crash() = 0;
  // Gives the keyboard to the window of `appId`, raises it and makes it fullscreen, and says
  // whether the compositor reports it so; false where it cannot be asked.
  virtual bool raiseAndMakeFullscreen(const std::string& appId) = 0;
};

}  // namespace lightstring::e2e
