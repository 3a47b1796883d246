// The windows that come onto the screen while a test watches.
#include "NewWindowsMapped.h"

namespace lightstring::e2e {

NewWindowsMapped::NewWindowsMapped(const std::string& displayName) : x_(displayName) {
  XSelectInput(x_.display(), x_.root(), SubstructureNotifyMask);
  x_.sync();
}

std::vector<Window> NewWindowsMapped::read() {
  x_.sync();
  while (XPending(x_.display()) > 0) {
    XEvent event;
    XNextEvent(x_.display(), &event);
    if (event.type == CreateNotify) created_.insert(event.xcreatewindow.window);
    if (event.type == MapNotify && created_.contains(event.xmap.window)) {
      mapped_.push_back(event.xmap.window);
    }
  }
  return mapped_;
}

}  // namespace lightstring::e2e
