// One program a session, and the request of a later start.
#include "SessionInstance.h"

#include <chrono>
#include <thread>

#include "WindowClass.h"

namespace lightstring {
namespace {

constexpr const wchar_t* kMutexName = L"Local\\lightstring.running";
constexpr const wchar_t* kWindowClass = L"lightstring.running";
constexpr const wchar_t* kShowOptionsMessage = L"lightstring.showOptions";
// A program that has just taken the mutex makes its window at once after; a later start waits
// that long for it.
constexpr auto kOwnerWindowWait = std::chrono::seconds(5);
constexpr auto kOwnerWindowPoll = std::chrono::milliseconds(20);

UINT showOptionsMessage() {
  static const UINT message = RegisterWindowMessageW(kShowOptionsMessage);
  return message;
}

// Lets the running program come to the front, as this start, which the user just made, may.
void askRunningProgram() {
  const auto end = std::chrono::steady_clock::now() + kOwnerWindowWait;
  for (;;) {
    if (HWND owner = FindWindowExW(HWND_MESSAGE, nullptr, kWindowClass, nullptr)) {
      DWORD process = 0;
      GetWindowThreadProcessId(owner, &process);
      AllowSetForegroundWindow(process);
      PostMessageW(owner, showOptionsMessage(), 0, 0);
      return;
    }
    if (std::chrono::steady_clock::now() >= end) return;
    std::this_thread::sleep_for(kOwnerWindowPoll);
  }
}

}  // namespace

std::unique_ptr<SessionInstance> SessionInstance::claim() {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, kMutexName);
  if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    askRunningProgram();
    return nullptr;
  }
  static const ATOM windowClass = registerWindowClass(kWindowClass, &SessionInstance::procedure);
  HWND window = windowClass ? CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                              nullptr, GetModuleHandleW(nullptr), nullptr)
                            : nullptr;
  auto instance = std::unique_ptr<SessionInstance>(new SessionInstance(mutex, window));
  if (window) SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(instance.get()));
  return instance;
}

SessionInstance::SessionInstance(HANDLE mutex, HWND window) : mutex_(mutex), window_(window) {}

SessionInstance::~SessionInstance() {
  if (window_) DestroyWindow(window_);
  if (mutex_) {
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }
}

LRESULT CALLBACK SessionInstance::procedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  if (message == showOptionsMessage()) {
    auto* instance = reinterpret_cast<SessionInstance*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (instance && instance->showOptions_) instance->showOptions_();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace lightstring
