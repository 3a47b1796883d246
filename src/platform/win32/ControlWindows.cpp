// Child windows of controls, their notifications and their tab order.
#include "ControlWindows.h"

// windows.h goes before the common controls' header, which needs its types.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "runtime/HandlerReport.h"

namespace lightstring::ControlWindows {
namespace {

// Window properties that tie a child window to what the program knows of it. The tab index is
// stored plus one, so that a window without the property reads as none.
constexpr const wchar_t* kControlProperty = L"lightstring.control";
constexpr const wchar_t* kTabIndexProperty = L"lightstring.tabIndex";

// A control without a handler is skipped, because calling an empty std::function would throw
// std::bad_function_call.
void runControlHandler(ControlWidget& control) {
  if (control.handler) runHandler(control.handlerName, control.handler);
}

// Lists only the direct children, from the top of the z-order down. applyTabOrder needs this copy
// made beforehand, since restacking changes the very sibling chain that GetWindow follows.
std::vector<HWND> childrenOf(HWND container) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(container, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

}  // namespace

HWND create(ControlWidget& control, HWND parent, const wchar_t* className, const std::string& text,
            DWORD style, DWORD exStyle, const Rect& rect, int tabIndex) {
  HWND window = CreateWindowExW(exStyle, className, toWide(text).c_str(),
                                WS_CHILD | WS_VISIBLE | style, rect.left, rect.top, rect.width(),
                                rect.height(), parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) throw std::runtime_error("lightstring: the window system refused a control");
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
               FALSE);
  // The property holds the bare address of `control`, so the ControlWidget must neither move nor
  // be freed while the window is tied to it. Notifications sent during CreateWindowExW come before
  // this tie and find no control.
  SetPropW(window, kControlProperty, &control);
  setTabIndex(window, tabIndex);
  control.hwnd = window;
  return window;
}

void setTabIndex(HWND window, int tabIndex) {
  SetPropW(window, kTabIndexProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(tabIndex) + 1));
}

void destroy(HWND window) {
  // Destroying a parent window destroys its children too, so the stored handle may no longer name
  // a window here.
  if (!window || !IsWindow(window)) return;
  // The ties go first, so messages sent during DestroyWindow no longer lead to the ControlWidget.
  RemovePropW(window, kControlProperty);
  RemovePropW(window, kTabIndexProperty);
  DestroyWindow(window);
}

ControlWidget* controlOf(HWND window) {
  return window ? static_cast<ControlWidget*>(GetPropW(window, kControlProperty)) : nullptr;
}

bool handleNotification(UINT message, WPARAM wParam, LPARAM lParam) {
  // For both messages lParam carries the child's handle. It is zero for menu commands and for a
  // window's own scroll bar, which therefore come back as not handled.
  ControlWidget* control = controlOf(reinterpret_cast<HWND>(lParam));
  if (!control) return false;
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    runControlHandler(*control);
    return true;
  }
  if (message == WM_HSCROLL) {
    // A trackbar reports one move several times (the step, then the end of the move): the Change
    // event follows the position, not the messages.
    const auto position = static_cast<std::int32_t>(SendMessageW(control->hwnd, TBM_GETPOS, 0, 0));
    if (position != control->lastValue) {
      // Stored before the handler runs, so a nested call compares with the new position. Moving
      // from 3 to 4 runs the handler on the first message; the closing message finds 4 equal to 4
      // and runs nothing.
      control->lastValue = position;
      runControlHandler(*control);
    }
    return true;
  }
  return false;
}

void applyTabOrder(HWND container) {
  std::vector<HWND> children = childrenOf(container);
  const auto indexOf = [](HWND window) {
    return reinterpret_cast<INT_PTR>(GetPropW(window, kTabIndexProperty));
  };
  // Equal indexes keep their present stacking. A child without the property reads as 0 and sorts
  // ahead of tab index 0, which is stored as 1.
  std::stable_sort(children.begin(), children.end(),
                   [&](HWND a, HWND b) { return indexOf(a) < indexOf(b); });
  HWND previous = HWND_TOP;
  for (HWND child : children) {
    // Each child goes directly below the one placed before it, so stored indexes 3, 1, 2 end up
    // stacked 1, 2, 3 from the top.
    SetWindowPos(child, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = child;
    applyTabOrder(child);
  }
}

std::wstring toWide(const std::string& text) {
  if (text.empty()) return {};
  // The first call only measures. With an explicit byte count no terminator is included: the two
  // UTF-8 bytes of "é" give a length of 1. Empty text returned earlier because the call rejects a
  // zero count.
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string fromWide(const std::wstring& text) {
  if (text.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length,
                      nullptr, nullptr);
  return narrow;
}

std::string windowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // The extra unit holds the terminator that GetWindowTextW writes: "abc" needs 4 units, 3 are
  // reported as copied, and the resize drops the rest.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(copied, 0)));
  return fromWide(text);
}

}  // namespace lightstring::ControlWindows
