// One program a session: a named mutex of the session, and a message window of the running
// program through which a later start asks it to show its options window.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

namespace lightstring {

class SessionInstance {
 public:
  // Takes the session's mutex where no program holds it. Where one does, asks that program to
  // show its options window and returns null: the caller ends. The system releases the mutex with
  // the process that holds it, however it ends, so one that died stops no later start.
  static std::unique_ptr<SessionInstance> claim();
  ~SessionInstance();
  SessionInstance(const SessionInstance&) = delete;
  SessionInstance& operator=(const SessionInstance&) = delete;

  // What a later start's request runs, in the event loop.
  void onShowOptions(std::function<void()> handler) { showOptions_ = std::move(handler); }

 private:
  SessionInstance(HANDLE mutex, HWND window);
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HANDLE mutex_;
  HWND window_;
  std::function<void()> showOptions_;
};

}  // namespace lightstring
