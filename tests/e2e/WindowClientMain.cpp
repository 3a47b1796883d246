// A separate program with one window, for the harness self-test: it shows a window titled by its
// first argument, says "mapped" once the window is on screen, and on a close request from the
// window system says "closing" and exits with status 0.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "TestWindow.h"
#include "Wait.h"

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kLifetime = 60s;
constexpr int kUsageStatus = 2;
constexpr int kFailureStatus = 1;

}  // namespace

int main(int argc, char** argv) {
  using namespace lightstring::e2e;
  const char* display = std::getenv("DISPLAY");
  if (argc != 2 || display == nullptr) {
    std::fprintf(stderr, "usage: DISPLAY=:n %s <title>\n", argv[0]);
    return kUsageStatus;
  }
  try {
    TestWindowOptions options;
    options.title = argv[1];
    options.geometry = lightstring::Rect::ofSize(600, 500, 120, 90);
    TestWindow window(display, options);
    std::printf("mapped\n");
    std::fflush(stdout);
    if (!window.waitFor([](const TestWindowLog& log) { return log.deleteRequests > 0; },
                        kLifetime)) {
      return kFailureStatus;
    }
    std::printf("closing\n");
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return kFailureStatus;
  }
}
