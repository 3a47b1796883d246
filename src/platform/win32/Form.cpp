// Forms on Win32 windows: loading, showing, the picture, the events and the end of the program.
#include "platform/Form.h"

#include <algorithm>

#include "ControlWindows.h"
#include "FormWindow.h"
#include "NativeTypes.h"

namespace lightstring {
namespace {

// The forms runtime's own count: the event loop ends when the last loaded form unloads.
int loadedForms = 0;

}  // namespace

Form::Form(FormDesign design)
    : design_(std::move(design)),
      window_(std::make_unique<FormWindow>(*this, design_)),
      container_(std::make_unique<NativeContainer>(NativeContainer{window_->hwnd()})) {}

Form::~Form() {
  if (loaded_) --loadedForms;
}

void Form::Show() {
  if (!loaded_) {
    ControlWindows::applyTabOrder(window_->hwnd());
    raiseLoad();
  }
  window_->show();
}

void Form::bringToFront() {
  if (IsIconic(window_->hwnd())) ShowWindow(window_->hwnd(), SW_RESTORE);
  SetForegroundWindow(window_->hwnd());
}

bool Form::isVisible() const { return IsWindowVisible(window_->hwnd()) != FALSE; }

void Form::setPicture(const Picture& picture) {
  const RECT changed{0, 0, std::max(picture_.width(), picture.width()),
                     std::max(picture_.height(), picture.height())};
  picture_ = picture;
  // Outside the window's shape nothing is drawn: the window system clips the repaint to it.
  InvalidateRect(window_->hwnd(), &changed, FALSE);
}

void Form::unload() {
  if (!loaded_) return;
  raiseUnload();
  loaded_ = false;
  if (--loadedForms == 0) PostQuitMessage(0);
}

void Form::raiseLoad() {
  loaded_ = true;
  ++loadedForms;
  raiseEvent("Form_Load", &Form::Form_Load);
}
}  // namespace lightstring
