// The forms runtime's start-up and event loop.
#pragma once

#include <memory>
#include <span>

#include "DefaultInstance.h"
#include "assets/IconImage.h"

namespace lightstring {

class Application {
 public:
  // Connects to the display. When none can be opened it prints one line on standard error and
  // ends the process with status 1. On a Wayland session it asks for X11 (XWayland), unless the
  // user chose a platform with QT_QPA_PLATFORM.
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The icon of every window of the program, from its images of several sizes.
  void setIcon(std::span<const IconImage> images);

  // Loads and shows the start-up form's default instance, then runs the event loop until no form
  // is left. Returns the exit status.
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
