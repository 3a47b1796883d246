// A picture's pixels kept by the X server in a pixmap, so that showing the picture again sends a
// copy request instead of the pixels.
#pragma once

#include <xcb/xcb.h>

#include <QImage>
#include <cstdint>

namespace lightstring {

class ServerPixmap {
 public:
  // Whether the server can take the image in a pixmap: its size fits the protocol, and a scan
  // line fits one request.
  static bool canHold(xcb_connection_t* connection, const QImage& image);

  // Sends image (RGB32, in the window system's own pixel layout: see PictureCopy) into a new
  // pixmap of `depth` on the screen of `root`; gc must suit that depth and screen.
  ServerPixmap(xcb_connection_t* connection, xcb_window_t root, std::uint8_t depth,
               xcb_gcontext_t gc, const QImage& image);
  ~ServerPixmap();
  ServerPixmap(const ServerPixmap&) = delete;
  ServerPixmap& operator=(const ServerPixmap&) = delete;

  // Whether the pixmap can be copied onto a window of this connection, screen and depth.
  bool suits(xcb_connection_t* connection, xcb_window_t root, std::uint8_t depth) const;
  xcb_pixmap_t id() const { return id_; }

  // Frees the pixmap now; it suits nothing from then on.
  void release();

 private:
  xcb_connection_t* connection_;
  xcb_window_t root_;
  std::uint8_t depth_;
  xcb_pixmap_t id_;
};

}  // namespace lightstring
