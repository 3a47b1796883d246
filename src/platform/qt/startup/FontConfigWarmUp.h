// Reads the font configuration on a thread of its own while Qt connects to the display.
#pragma once

#include <thread>

namespace lightstring {

// Qt reads fontconfig's configuration and caches the first time a widget lays out text: in the
// options window's line edit, on the UI thread, a third of the program's start-up. fontconfig
// loads its configuration once per process, whichever thread asks first, so asking for it on
// another thread from the start lets that work overlap Qt's own start-up; Qt then finds it done.
class FontConfigWarmUp {
 public:
  // Starts the thread. Where no thread can be started Qt reads the configuration itself, later.
  FontConfigWarmUp();
  // Waits for the thread, which has long finished by the time a program ends.
  ~FontConfigWarmUp();
  FontConfigWarmUp(const FontConfigWarmUp&) = delete;
  FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

 private:
  std::thread thread_;
};

}  // namespace lightstring
