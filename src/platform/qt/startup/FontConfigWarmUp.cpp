// Reads the font configuration on a thread of its own while Qt connects to the display.
#include "FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace lightstring {

FontConfigWarmUp::FontConfigWarmUp() {
  try {
    // fontconfig's start-up is safe to call from any thread: Qt, asking later on the UI thread,
    // finds the configuration loaded, or loads it itself if this thread has not got that far.
    thread_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread to spare: Qt reads the configuration on the UI thread, as it would without us.
  }
}

FontConfigWarmUp::~FontConfigWarmUp() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace lightstring
