// The top-level window behind a form: draws the form's picture and raises the form's events.
#pragma once

#include <windows.h>

#include <functional>
#include <map>

#include "platform/Design.h"

namespace lightstring {

class Form;

class FormWindow {
 public:
  // Creates the window, hidden, as the design says: a pop-up without frame for BorderStyle::None,
  // else a caption with a fixed single border; system menu, minimize and maximize boxes as asked;
  // off the task bar (a tool window) or on it; never activated when it takes no focus; the client
  // area of the design's size, centred on the screen or where the window system puts a new window.
  // Throws std::runtime_error when the window system refuses the window.
  FormWindow(Form& form, const FormDesign& design);
  ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  HWND hwnd() const { return hwnd_; }

  // Shows the window in its design state (maximized or normal: a maximized design is made with
  // WS_MAXIMIZE), activating it only when it takes the focus.
  void show();

  // Timers tick through the window's WM_TIMER: a new timer id whose ticks call `tick`, and the end
  // of one.
  UINT_PTR addTimer(std::function<void()> tick);
  void removeTimer(UINT_PTR id);

  // The icons that every form window made from now on carries (big: 32 x 32, small: 16 x 16).
  // The caller keeps them alive as long as any window.
  static void setProgramIcons(HICON big, HICON small);

  // Whether `window` is a form's top-level window, whose controls the dialog manager serves.
  static bool isFormWindow(HWND window);

 private:
  static ATOM windowClass();
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam) noexcept;
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void paint();
  void activate(bool active);

  Form& form_;
  HWND hwnd_ = nullptr;
  bool acceptsFocus_;
  HWND focus_ = nullptr;  // the control that had the focus when the window was last deactivated
  std::map<UINT_PTR, std::function<void()>> timers_;
  UINT_PTR nextTimerId_ = 1;
};

}  // namespace lightstring
