// Picture boxes as child windows: the picture at the top-left of the inside, child controls in it.
#include "platform/PictureBox.h"

#include <stdexcept>

#include "ControlWindows.h"
#include "NativeTypes.h"
#include "PicturePaint.h"
#include "WindowClass.h"
#include "platform/Form.h"

namespace lightstring {
namespace {

constexpr const wchar_t* kClassName = L"LightstringPictureBox";

// The box's controls notify the box, their parent: the notifications go on to the controls.
LRESULT CALLBACK pictureBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(
        window, GWLP_USERDATA,
        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  }
  const auto* box = reinterpret_cast<const PictureBox*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_PAINT:
      if (box) {
        paintPicture(window, box->picture());
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_COMMAND:
    case WM_HSCROLL:
      if (ControlWindows::handleNotification(message, wParam, lParam)) return 0;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

ATOM pictureBoxClass() {
  static const ATOM atom = registerWindowClass(kClassName, pictureBoxProc);
  return atom;
}

}  // namespace

struct PictureBox::Native {
  HWND hwnd = nullptr;
  NativeContainer inside;  // the box's own client area, inside its border
};

// A box that holds controls is a control parent: the dialog manager's Tab goes on into it.
PictureBox::PictureBox(ControlParent& parent, PictureBoxDesign design)
    : form_(parent.form()),
      picture_(std::move(design.picture)),
      native_(std::make_unique<Native>()) {
  const DWORD exStyle = WS_EX_CONTROLPARENT | (design.sunkenBorder ? WS_EX_CLIENTEDGE : 0);
  Rect rect = design.rect;
  if (design.autoSize && !picture_.isNull()) {
    const int border = design.sunkenBorder ? 2 * GetSystemMetrics(SM_CXEDGE) : 0;
    rect = Rect::ofSize(rect.left, rect.top, picture_.width() + border, picture_.height() + border);
  }
  native_->hwnd = CreateWindowExW(exStyle, MAKEINTATOM(pictureBoxClass()), L"",
                                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect.left, rect.top,
                                  rect.width(), rect.height(), parent.nativeContainer().hwnd,
                                  nullptr, GetModuleHandleW(nullptr), this);
  if (!native_->hwnd) throw std::runtime_error("lightstring: the window system refused a window");
  ControlWindows::setTabIndex(native_->hwnd, design.tabIndex);
  native_->inside.hwnd = native_->hwnd;
}

PictureBox::~PictureBox() { ControlWindows::destroy(native_->hwnd); }

void PictureBox::setPicture(const Picture& picture) {
  picture_ = picture;
  InvalidateRect(native_->hwnd, nullptr, FALSE);
}

Rect PictureBox::rect() const {
  RECT r{};
  GetWindowRect(native_->hwnd, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(native_->hwnd), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right, r.bottom};
}

NativeContainer& PictureBox::nativeContainer() { return native_->inside; }

}  // namespace lightstring
