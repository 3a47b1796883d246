// The forms runtime's start-up and event loop.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "DefaultInstance.h"
#include "assets/IconImage.h"

namespace lightstring {

class Application {
 public:
  // Carries out what the command line asks for, before anything connects to the display for
  // the lights: the exit status where that is all there is to do (--help, --version, --stop, an
  // argument refused), nothing where the program is to start. The Windows program takes no
  // command line.
  static std::optional<int> runCommandLine(int argc, char** argv);

  // Connects to the display. When none can be opened it prints one line on standard error and
  // ends the process with status 1. Where the program already runs on this display (on Windows:
  // in this session) it asks that one to show its options window and ends the process with
  // status 0, having shown nothing. On a Wayland session it asks for X11 (XWayland), unless the
  // user chose a platform with QT_QPA_PLATFORM.
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The icon of every window of the program, from its images of several sizes.
  void setIcon(std::span<const IconImage> images);

  // What the program does when a later start asks it to show its options window.
  void onStartedAgain(std::function<void()> handler);

  // Loads and shows the start-up form's default instance, then runs the event loop until no form
  // is left or the program is asked to end (SIGTERM, SIGINT, --stop): every window is then
  // closed, so each form is unloaded. Returns the exit status.
  template <class StartUpForm>
  int run() {
    defaultInstance<StartUpForm>().Show();
    return exec();
  }

 private:
  int exec();
  struct Native;
  std::unique_ptr<Native> native_;
};

}  // namespace lightstring
