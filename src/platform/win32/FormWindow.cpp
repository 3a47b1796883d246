// The top-level window behind a form, with its window procedure.
#include "FormWindow.h"

#include <stdexcept>

#include "ControlWindows.h"
#include "NativeTypes.h"
#include "PicturePaint.h"
#include "WindowClass.h"
#include "platform/Form.h"

namespace lightstring {
namespace {

constexpr const wchar_t* kClassName = L"LightstringForm";

HICON programIconBig = nullptr;
HICON programIconSmall = nullptr;

DWORD styleFor(const FormDesign& design) {
  DWORD style = WS_CLIPCHILDREN;
  if (design.borderStyle == BorderStyle::None) {
    style |= WS_POPUP;
  } else {
    style |= WS_OVERLAPPED | WS_CAPTION;  // a fixed border: no WS_THICKFRAME
  }
  if (design.controlBox) style |= WS_SYSMENU;
  if (design.minButton) style |= WS_MINIMIZEBOX;
  if (design.maxButton) style |= WS_MAXIMIZEBOX;
  if (design.windowState == WindowState::Maximized) style |= WS_MAXIMIZE;
  return style;
}

DWORD exStyleFor(const FormDesign& design) {
  DWORD exStyle = design.showInTaskbar ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
  if (!design.acceptsFocus) exStyle |= WS_EX_NOACTIVATE;
  return exStyle;
}

// The outer rectangle around the design's client area, placed as the design says.
RECT outerRect(const FormDesign& design, DWORD style, DWORD exStyle) {
  const Rect& area = design.clientArea;
  RECT rect{area.left, area.top, area.right, area.bottom};
  AdjustWindowRectEx(&rect, style & ~static_cast<DWORD>(WS_MAXIMIZE), FALSE, exStyle);
  if (design.startUpPosition == StartUpPosition::CenterScreen) {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    rect.left = work.left + (work.right - work.left - width) / 2;
    rect.top = work.top + (work.bottom - work.top - height) / 2;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
  }
  return rect;
}

}  // namespace

ATOM FormWindow::windowClass() {
  static const ATOM atom = registerWindowClass(kClassName, &FormWindow::windowProc);
  return atom;
}

FormWindow::FormWindow(Form& form, const FormDesign& design)
    : form_(form), acceptsFocus_(design.acceptsFocus) {
  const DWORD style = styleFor(design);
  const DWORD exStyle = exStyleFor(design);
  const RECT rect = outerRect(design, style, exStyle);
  const bool windowsDefault = design.startUpPosition == StartUpPosition::WindowsDefault &&
                              design.borderStyle != BorderStyle::None;
  CreateWindowExW(exStyle, MAKEINTATOM(windowClass()),
                  ControlWindows::toWide(design.caption).c_str(), style,
                  windowsDefault ? CW_USEDEFAULT : rect.left, windowsDefault ? 0 : rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                  GetModuleHandleW(nullptr), this);
  if (!hwnd_) throw std::runtime_error("lightstring: the window system refused a window");
  if (programIconBig)
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(programIconBig));
  if (programIconSmall) {
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(programIconSmall));
  }
}

FormWindow::~FormWindow() {
  for (const auto& [id, tick] : timers_) KillTimer(hwnd_, id);
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

void FormWindow::show() { ShowWindow(hwnd_, acceptsFocus_ ? SW_SHOW : SW_SHOWNOACTIVATE); }

UINT_PTR FormWindow::addTimer(std::function<void()> tick) {
  const UINT_PTR id = nextTimerId_++;
  timers_.emplace(id, std::move(tick));
  return id;
}

void FormWindow::removeTimer(UINT_PTR id) {
  KillTimer(hwnd_, id);
  timers_.erase(id);
}

void FormWindow::setProgramIcons(HICON big, HICON small) {
  programIconBig = big;
  programIconSmall = small;
}

bool FormWindow::isFormWindow(HWND window) {
  return window && GetClassLongPtrW(window, GCW_ATOM) == windowClass();
}

// A fault of the program (an exception other than a run-time error, which the handlers report
// themselves) must not unwind through the window system: noexcept ends the program there.
LRESULT CALLBACK FormWindow::windowProc(HWND window, UINT message, WPARAM wParam,
                                        LPARAM lParam) noexcept {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  return self->handle(message, wParam, lParam);
}

LRESULT FormWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      paint();
      form_.raisePaint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_ACTIVATE:
      activate(LOWORD(wParam) != WA_INACTIVE);
      return 0;
    case WM_MOUSEACTIVATE:
      if (!acceptsFocus_) return MA_NOACTIVATE;
      break;
    case WM_KILLFOCUS:
      form_.raiseLostFocus();
      return 0;
    case WM_TIMER:
      if (const auto timer = timers_.find(wParam); timer != timers_.end()) {
        const std::function<void()> tick = timer->second;  // the handler may end the timer
        tick();
        return 0;
      }
      break;
    case WM_COMMAND:
    case WM_HSCROLL:
      if (ControlWindows::handleNotification(message, wParam, lParam)) return 0;
      break;
    case WM_CLOSE:
      // The close box or the window system closes the form: it unloads, and its window goes
      // from the screen; the program ends once no form is loaded.
      form_.unload();
      ShowWindow(hwnd_, SW_HIDE);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

void FormWindow::paint() { paintPicture(hwnd_, form_.picture()); }

// On activation the focus goes back to the control that had it, or to the first in the tab order;
// the window itself never keeps it while it holds a control that can take it.
void FormWindow::activate(bool active) {
  if (!active) {
    HWND focus = GetFocus();
    if (focus && IsChild(hwnd_, focus)) focus_ = focus;
    form_.raiseDeactivate();
    return;
  }
  HWND target = focus_ && IsWindow(focus_) && IsChild(hwnd_, focus_)
                    ? focus_
                    : GetNextDlgTabItem(hwnd_, nullptr, FALSE);
  SetFocus(target ? target : hwnd_);
}

}  // namespace lightstring
