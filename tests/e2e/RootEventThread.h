// A connection of its own to a display whose root's child events are read on a thread of its
// own, so that a watcher sees every change to the top-level windows, however short.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "WindowObserver.h"
#include "XConnection.h"

namespace lightstring::e2e {

class RootEventThread {
 public:
  // Opens the connection to `displayName`. Throws std::runtime_error when it cannot be opened
  // or the server lacks the SHAPE extension.
  explicit RootEventThread(const std::string& displayName);
  // Stops the thread, if it was started; then the connection closes.
  ~RootEventThread();
  RootEventThread(const RootEventThread&) = delete;
  RootEventThread& operator=(const RootEventThread&) = delete;

  Display* display() const { return connection_.display(); }
  Window root() const { return connection_.root(); }
  // A look at the tree over this connection, such as the root's children bottom to top.
  const WindowObserver& observer() const { return observer_; }

  // Asks for the root's child events and calls `firstLook` under a server grab, so that no change
  // falls between what it reads and the first event; then calls `onEvent` with every event, on
  // the thread, until the destructor. Called once.
  void start(const std::function<void()>& firstLook, std::function<void(const XEvent&)> onEvent);

 private:
  void follow();

  XConnection connection_;
  WindowObserver observer_{connection_};
  std::function<void(const XEvent&)> onEvent_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace lightstring::e2e
