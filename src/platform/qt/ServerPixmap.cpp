// Pixmaps made from pictures, sent in bands that each fit one request.
#include "ServerPixmap.h"

#include <algorithm>

#include "x11/X11Window.h"

namespace lightstring {
namespace {

// The fixed part of a PutImage request, in bytes.
constexpr std::size_t kPutImageHeader = 24;
// Coordinates on the wire are 16-bit signed.
constexpr int kLargestSide = 32767;

std::size_t largestRequestBytes(xcb_connection_t* connection) {
  return std::size_t{xcb_get_maximum_request_length(connection)} * 4;
}

}  // namespace

bool ServerPixmap::canHold(xcb_connection_t* connection, const QImage& image) {
  return image.width() > 0 && image.height() > 0 && image.width() <= kLargestSide &&
         image.height() <= kLargestSide &&
         kPutImageHeader + static_cast<std::size_t>(image.bytesPerLine()) <=
             largestRequestBytes(connection);
}

ServerPixmap::ServerPixmap(xcb_connection_t* connection, xcb_window_t root, std::uint8_t depth,
                           xcb_gcontext_t gc, const QImage& image)
    : connection_(connection), root_(root), depth_(depth), id_(xcb_generate_id(connection)) {
  const auto width = static_cast<std::uint16_t>(image.width());
  const auto height = static_cast<std::uint16_t>(image.height());
  xcb_create_pixmap(connection, depth, id_, root, width, height);
  // Rows of 32-bit pixels need no padding: a band is a run of whole scan lines of the image.
  const auto rowBytes = static_cast<std::size_t>(image.bytesPerLine());
  const int bandRows =
      std::max(1, static_cast<int>((largestRequestBytes(connection) - kPutImageHeader) / rowBytes));
  for (int top = 0; top < height; top += bandRows) {
    const int rows = std::min(bandRows, height - top);
    xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, id_, gc, width,
                  static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top), 0, depth,
                  static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(rows)),
                  image.constScanLine(top));
  }
}

ServerPixmap::~ServerPixmap() { release(); }

bool ServerPixmap::suits(xcb_connection_t* connection, xcb_window_t root,
                         std::uint8_t depth) const {
  return id_ != XCB_NONE && connection == connection_ && root == root_ && depth == depth_;
}

void ServerPixmap::release() {
  // Once Qt has closed its connection, the server has freed the pixmap with it.
  if (id_ != XCB_NONE && x11::connection() == connection_) {
    xcb_free_pixmap(connection_, id_);
    xcb_flush(connection_);
  }
  id_ = XCB_NONE;
}

}  // namespace lightstring
