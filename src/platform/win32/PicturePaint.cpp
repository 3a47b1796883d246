// Painting a window that shows a picture.
#include "PicturePaint.h"

#include "NativeTypes.h"
#include "platform/Picture.h"

namespace lightstring {

// Copies the picture through a temporary memory DC, then fills the rest of the update rectangle,
// so no pixel is painted twice. A picture without a bitmap leaves only the fill.
void paintPicture(HWND window, const Picture& picture) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  if (const PictureImage* image = picture.image(); image && image->bitmap) {
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(source, image->bitmap);
    BitBlt(dc, 0, 0, image->width, image->height, source, 0, 0, SRCCOPY);
    SelectObject(source, previous);
    DeleteDC(source);
    // Without this exclusion the fill below would cover the picture just drawn.
    ExcludeClipRect(dc, 0, 0, image->width, image->height);
  }
  FillRect(dc, &paint.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
  EndPaint(window, &paint);
}

}  // namespace lightstring
