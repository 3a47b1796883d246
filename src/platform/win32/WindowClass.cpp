// Registering the program's own window classes.
#include "WindowClass.h"

namespace lightstring {

// Describes a window class of the running executable and registers it. No background brush is set,
// so erasing is left to the window procedure.
ATOM registerWindowClass(const wchar_t* name, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.lpszClassName = name;
  return RegisterClassExW(&windowClass);
}

}  // namespace lightstring
