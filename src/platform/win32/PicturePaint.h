// Painting a window that shows a picture: forms and picture boxes alike.
#pragma once

#include <windows.h>

namespace lightstring {

class Picture;

// Answers WM_PAINT: the picture at the top-left of the client area, from a memory DC, and the
// rest of what is to be painted in the button face colour.
void paintPicture(HWND window, const Picture& picture);

}  // namespace lightstring
