// A connection whose root's child events are read on a thread of its own.
#include "RootEventThread.h"

#include <poll.h>

#include <utility>

namespace lightstring::e2e {
namespace {

// Hands X events to a callback from a worker thread, which start launches only after the first
// look is done. The thread waits in short polls rather than blocking in XNextEvent, so the
// destructor's flag is noticed even when no event arrives.
constexpr int kPollMilliseconds = 20;

}  // namespace

RootEventThread::RootEventThread(const std::string& displayName) : connection_(displayName) {}

RootEventThread::~RootEventThread() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

void RootEventThread::start(const std::function<void()>& firstLook,
                            std::function<void(const XEvent&)> onEvent) {
  onEvent_ = std::move(onEvent);
  XGrabServer(display());
  XSelectInput(display(), root(), SubstructureNotifyMask);
  firstLook();
  XUngrabServer(display());
  // Sends the buffered ungrab at once; until the server gets it, other clients stay frozen.
  XSync(display(), False);
  thread_ = std::thread([this] { follow(); });
}

void RootEventThread::follow() {
  pollfd descriptor{ConnectionNumber(display()), POLLIN, 0};
  while (!stopping_) {
    // Asked before polling because Xlib may already hold events in its own queue, which the socket
    // no longer signals.
    if (XPending(display()) == 0) {
      poll(&descriptor, 1, kPollMilliseconds);
      continue;
    }
    XEvent event;
    XNextEvent(display(), &event);
    onEvent_(event);
  }
}

}  // namespace lightstring::e2e
