// Placement and shape of a form's window: SetWindowPos and SetWindowRgn themselves.
#include "platform/WindowCalls.h"

#include "FormWindow.h"
#include "NativeTypes.h"

namespace lightstring {

// SetWindowPos itself changes nothing, and so repaints nothing, for a window already on top of
// the top-most band at that place and size.
void setWindowPos(WindowHandle handle, int x, int y, int cx, int cy, WindowPosFlags flags) {
  if (!handle.window) return;
  const UINT swpFlags =
      (flags.showWindow ? SWP_SHOWWINDOW : 0u) | (flags.noActivate ? SWP_NOACTIVATE : 0u);
  SetWindowPos(handle.window->hwnd(), HWND_TOPMOST, x, y, cx, cy, swpFlags);
}

// The window system takes over a copy of the region, so that the form's own stays readable; a copy
// that it refuses is still ours to delete.
void setWindowRgn(WindowHandle handle, const std::optional<WindowRegion>& region, bool redraw) {
  if (!handle.window) return;
  HRGN native = nullptr;
  if (region && region->native()) {
    native = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(native, region->native()->hrgn, nullptr, RGN_COPY);
  }
  if (!SetWindowRgn(handle.window->hwnd(), native, redraw ? TRUE : FALSE) && native) {
    DeleteObject(native);
  }
}

}  // namespace lightstring
