// The child windows of controls: making them, and handing their notifications to the controls.
#pragma once

#include <windows.h>

#include <string>

#include "NativeTypes.h"
#include "platform/Design.h"

namespace lightstring::ControlWindows {

// Creates a visible child window of `className` in `parent`'s client area at rect, with the
// program's dialog font, and ties it to `control` so that notifications reach it. The tab index
// orders the controls when the form first loads (see applyTabOrder). Throws std::runtime_error
// when the window system refuses the window.
HWND create(ControlWidget& control, HWND parent, const wchar_t* className, const std::string& text,
            DWORD style, DWORD exStyle, const Rect& rect, int tabIndex);

// The same for a window that is not a ControlWidget (a picture box): no notifications, only its
// place in the tab order.
void setTabIndex(HWND window, int tabIndex);

// Unties the child window from the program and destroys it, unless its parent already has.
void destroy(HWND window);

// The control tied to a child window, or null.
ControlWidget* controlOf(HWND window);

// Called by every window that holds controls, for each message it gets: a button's click
// (WM_COMMAND, BN_CLICKED) and a slider's moves (WM_HSCROLL) run the control's handler, the
// slider's only when its position changed. True when the message was a control's and is done.
bool handleNotification(UINT message, WPARAM wParam, LPARAM lParam);

// Stacks the child windows of `container` and of every container inside it by tab index, so that
// the dialog manager's Tab (IsDialogMessage) visits the controls in that order.
void applyTabOrder(HWND container);

// Text in both directions between the program's UTF-8 and the window system's UTF-16.
std::wstring toWide(const std::string& text);
std::string fromWide(const std::wstring& text);
// The window's text as UTF-8.
std::string windowText(HWND window);

}  // namespace lightstring::ControlWindows
