// Copies from the pictures' pixmaps onto one window, through Qt's own connection.
#include "PictureCopy.h"

#include <QSysInfo>
#include <QWidget>
#include <cstdlib>

#include "NativeTypes.h"
#include "ServerPixmap.h"
#include "x11/X11Window.h"
#include "x11/XcbReply.h"

namespace lightstring {
namespace {

const xcb_visualtype_t* findVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
  for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens)) {
    for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem;
         xcb_depth_next(&depths)) {
      for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
           xcb_visualtype_next(&visuals)) {
        if (visuals.data->visual_id == id) return visuals.data;
      }
    }
  }
  return nullptr;
}

int bitsPerPixel(const xcb_setup_t* setup, std::uint8_t depth) {
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
       xcb_format_next(&formats)) {
    if (formats.data->depth == depth) return formats.data->bits_per_pixel;
  }
  return 0;
}

// An RGB32 pixel is the 32-bit value 0xFFRRGGBB in the machine's byte order. A window shows such
// pixels as they are when its visual is true colour with those masks, its depth is stored in 32
// bits per pixel, and the server reads those 32 bits in the machine's byte order.
bool showsRgb32AsItIs(const xcb_setup_t* setup, xcb_visualid_t visual, std::uint8_t depth) {
  const xcb_visualtype_t* type = findVisual(setup, visual);
  const std::uint8_t machineOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian
                                        ? XCB_IMAGE_ORDER_LSB_FIRST
                                        : XCB_IMAGE_ORDER_MSB_FIRST;
  return type && type->_class == XCB_VISUAL_CLASS_TRUE_COLOR && type->red_mask == 0xFF0000 &&
         type->green_mask == 0x00FF00 && type->blue_mask == 0x0000FF && depth >= 24 &&
         bitsPerPixel(setup, depth) == 32 && setup->image_byte_order == machineOrder;
}

}  // namespace

std::unique_ptr<PictureCopy> PictureCopy::forWindow(const QWidget& widget) {
  xcb_connection_t* connection = x11::connection();
  if (!connection) return nullptr;
  const auto window = static_cast<xcb_window_t>(widget.winId());
  const auto geometryCookie = xcb_get_geometry(connection, window);
  const auto attributesCookie = xcb_get_window_attributes(connection, window);
  const auto geometry = x11::reply(connection, geometryCookie, &xcb_get_geometry_reply);
  const auto attributes =
      x11::reply(connection, attributesCookie, &xcb_get_window_attributes_reply);
  if (!geometry || !attributes ||
      !showsRgb32AsItIs(xcb_get_setup(connection), attributes->visual, geometry->depth)) {
    return nullptr;
  }
  return std::unique_ptr<PictureCopy>(
      new PictureCopy(connection, window, geometry->root, geometry->depth));
}

PictureCopy::PictureCopy(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root,
                         std::uint8_t depth)
    : connection_(connection),
      window_(window),
      root_(root),
      depth_(depth),
      gc_(xcb_generate_id(connection)) {
  // A copy from a pixmap has no hidden source to report: no GraphicsExpose or NoExpose events.
  const std::uint32_t noExposures = 0;
  xcb_create_gc(connection, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

PictureCopy::~PictureCopy() {
  for (const std::weak_ptr<ServerPixmap>& made : made_) {
    if (const std::shared_ptr<ServerPixmap> pixmap = made.lock()) pixmap->release();
  }
  if (x11::connection() == connection_) {
    xcb_free_gc(connection_, gc_);
    xcb_flush(connection_);
  }
}

bool PictureCopy::canCopy(const PictureImage& picture) const {
  return picture.image.format() == QImage::Format_RGB32 &&
         ServerPixmap::canHold(connection_, picture.image);
}

const ServerPixmap& PictureCopy::pixmapOf(const PictureImage& picture) {
  std::shared_ptr<ServerPixmap>& pixmap = picture.serverPixmap;
  if (!pixmap || !pixmap->suits(connection_, root_, depth_)) {
    pixmap = std::make_shared<ServerPixmap>(connection_, root_, depth_, gc_, picture.image);
    std::erase_if(made_, [](const std::weak_ptr<ServerPixmap>& made) { return made.expired(); });
    made_.push_back(pixmap);
  }
  return *pixmap;
}

void PictureCopy::copy(const PictureImage& picture, const QRect& rect) {
  const ServerPixmap& pixmap = pixmapOf(picture);
  const auto x = static_cast<std::int16_t>(rect.x());
  const auto y = static_cast<std::int16_t>(rect.y());
  xcb_copy_area(connection_, pixmap.id(), window_, gc_, x, y, x, y,
                static_cast<std::uint16_t>(rect.width()),
                static_cast<std::uint16_t>(rect.height()));
  xcb_flush(connection_);
}

// The server keeps what it needs of a background pixmap: the picture's may go at any time.
void PictureCopy::showAsBackground(const PictureImage& picture) {
  setBackground(pixmapOf(picture).id());
}

void PictureCopy::clearBackground() { setBackground(XCB_BACK_PIXMAP_NONE); }

void PictureCopy::setBackground(xcb_pixmap_t pixmap) {
  xcb_change_window_attributes(connection_, window_, XCB_CW_BACK_PIXMAP, &pixmap);
  xcb_flush(connection_);
}

}  // namespace lightstring
