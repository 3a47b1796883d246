// The handle of a form's window, as the window calls take it.
#pragma once

namespace lightstring {

class FormWindow;  // the platform's window, defined by its implementation

struct WindowHandle {
  FormWindow* window = nullptr;
  bool operator==(const WindowHandle&) const = default;
};

}  // namespace lightstring
