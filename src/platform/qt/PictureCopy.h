// Showing pictures on an X11 window by copying them from pixmaps on the server: one request per
// change, with no painting and no image sent.
#pragma once

#include <xcb/xcb.h>

#include <QRect>
#include <memory>
#include <vector>

class QWidget;

namespace lightstring {

struct PictureImage;
class ServerPixmap;

class PictureCopy {
 public:
  // For the native window of `widget`, or null when pictures cannot be copied onto it: another
  // platform than X11, or a window whose pixels are not laid out as RGB32 images lay them out.
  static std::unique_ptr<PictureCopy> forWindow(const QWidget& widget);
  // Frees the graphics context and the pixmaps made for this window.
  ~PictureCopy();
  PictureCopy(const PictureCopy&) = delete;
  PictureCopy& operator=(const PictureCopy&) = delete;

  xcb_window_t window() const { return window_; }

  // Whether picture can be copied: the server can hold it in a pixmap.
  bool canCopy(const PictureImage& picture) const;
  // Copies rect (window coordinates, inside the picture) of picture onto the same place of the
  // window and sends the request. Makes the picture's pixmap the first time.
  void copy(const PictureImage& picture, const QRect& rect);
  // Makes picture the window's background, which the server draws wherever the window comes onto
  // the screen before its client paints anything: on a window not yet mapped, the picture is
  // there from the moment it is. Until clearBackground().
  void showAsBackground(const PictureImage& picture);
  void clearBackground();

 private:
  PictureCopy(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root,
              std::uint8_t depth);

  // The picture's pixmap on the server, made where it has none for this window's screen and depth.
  const ServerPixmap& pixmapOf(const PictureImage& picture);
  void setBackground(xcb_pixmap_t pixmap);

  xcb_connection_t* connection_;
  xcb_window_t window_;
  xcb_window_t root_;
  std::uint8_t depth_;
  xcb_gcontext_t gc_;
  std::vector<std::weak_ptr<ServerPixmap>> made_;
};

}  // namespace lightstring
