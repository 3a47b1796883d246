// Catches X protocol errors (a window gone between two requests) instead of ending the test.
#pragma once

#include <X11/Xlib.h>

namespace lightstring::e2e {

class XErrorTrap {
 public:
  // Makes X errors of every connection non-fatal for the rest of the process: an error outside any
  // trap is printed on standard error. XConnection calls it; calling it again does nothing.
  static void installRecorder();

  // Syncs `display`, so that only errors of the requests that follow are caught. A trap catches
  // the errors of its own thread's requests on `display`.
  explicit XErrorTrap(Display* display);
  ~XErrorTrap();

  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;

  // Syncs, then tells whether any request since the trap was set failed.
  bool caughtError();
  // The error code of the last failure caught (BadWindow...), 0 when none.
  int lastErrorCode() const { return lastErrorCode_; }

 private:
  Display* display_;
  int lastErrorCode_ = 0;
  XErrorTrap* outer_;
  bool caught_ = false;

  friend int recordXError(Display*, XErrorEvent*);
};

}  // namespace lightstring::e2e
