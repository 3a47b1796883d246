// Registering the program's own window classes: the forms' windows and the picture boxes.
#pragma once

#include <windows.h>

namespace lightstring {

// Registers a window class of this program under `name`, with `procedure` and the arrow cursor,
// and returns its atom (0 when the window system refuses it). Each class is registered once: call
// it from a function-local static.
ATOM registerWindowClass(const wchar_t* name, WNDPROC procedure);

}  // namespace lightstring
