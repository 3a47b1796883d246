// lightstring_baseline: the bare Qt 6 window the whole-program benchmark measures against.
// Usage: lightstring_baseline [interval-ms]   (100 when not given)
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "BaselineWindow.h"

namespace {

constexpr int kDefaultIntervalMs = 100;

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  int interval = kDefaultIntervalMs;
  if (argc > 1) {
    char* end = nullptr;
    const long value = std::strtol(argv[1], &end, 10);
    if (*end != '\0' || value <= 0 || value > 60000) {
      std::fprintf(stderr, "lightstring_baseline: the interval must be 1 to 60000 ms\n");
      return 2;
    }
    interval = static_cast<int>(value);
  }
  lightstring::BaselineWindow window;
  window.show();
  window.start(interval);
  return application.exec();
}
