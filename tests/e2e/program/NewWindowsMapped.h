// The windows that come onto the screen while a test watches: what a program showed, seen from
// the root.
#pragma once

#include <X11/Xlib.h>

#include <set>
#include <string>
#include <vector>

#include "XConnection.h"

namespace lightstring::e2e {

class NewWindowsMapped {
 public:
  // Watches the root of `displayName` from now on.
  explicit NewWindowsMapped(const std::string& displayName);
  // Every child of the root made since the watch began and mapped (a manager's frame for a
  // managed window, the window itself else), reading what has arrived.
  std::vector<Window> read();

 private:
  XConnection x_;
  std::set<Window> created_;
  std::vector<Window> mapped_;
};

}  // namespace lightstring::e2e
