// Running the Win32 message loop for a while.
#include <windows.h>

#include "EventLoop.h"

namespace lightstring {

// Dispatches what arrives for `duration`, as the event loop would (WM_QUIT is left alone: the
// tests end no program).
void runEventsFor(std::chrono::milliseconds duration) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + duration;
  while (Clock::now() < end) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

}  // namespace lightstring
