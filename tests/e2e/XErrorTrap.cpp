// Catches X protocol errors (a window gone between two requests) instead of ending the test.
#include "XErrorTrap.h"

#include <cstdio>

namespace lightstring::e2e {

namespace {

constexpr int kErrorTextSize = 256;

// One chain of traps a thread: Xlib calls the handler, which is one for the whole process, on the
// thread that reads the failed reply, and each thread that watches the screen has a connection
// of its own.
thread_local XErrorTrap* innermostTrap = nullptr;

}  // namespace

int recordXError(Display* display, XErrorEvent* error) {
  if (innermostTrap != nullptr && innermostTrap->display_ == display) {
    innermostTrap->caught_ = true;
    innermostTrap->lastErrorCode_ = error->error_code;
    return 0;
  }
  char text[kErrorTextSize];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X error outside a trap: %s (request %d.%d, resource 0x%lx)\n", text,
               error->request_code, error->minor_code, error->resourceid);
  return 0;
}

void XErrorTrap::installRecorder() {
  static const bool installed = [] {
    XSetErrorHandler(recordXError);
    return true;
  }();
  (void)installed;
}

XErrorTrap::XErrorTrap(Display* display) : display_(display), outer_(innermostTrap) {
  installRecorder();
  XSync(display_, False);
  innermostTrap = this;
}

XErrorTrap::~XErrorTrap() {
  XSync(display_, False);
  innermostTrap = outer_;
}

bool XErrorTrap::caughtError() {
  XSync(display_, False);
  return caught_;
}

}  // namespace lightstring::e2e
