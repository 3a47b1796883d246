// A form's window as a layer surface: over every window, at a corner of an output, cut to its
// shape for the pointer as well as for the eye, and never given the keyboard.
#pragma once

#include <QRect>
#include <QSize>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ShmBuffer.h"
#include "shape/Rect.h"

struct wl_output;
struct wl_surface;
struct zwlr_layer_surface_v1;

namespace lightstring::wayland {

class WaylandConnection;

class LayerSurface {
 public:
  // A surface on the overlay layer, anchored at the top-left of the output the compositor gives,
  // `place` from there, with an exclusive zone of -1: it pushes no panel and lies over them.
  // `shown` is called each time a picture has gone to the compositor.
  LayerSurface(WaylandConnection& connection, const QRect& place, std::function<void()> shown);
  ~LayerSurface();
  LayerSurface(const LayerSurface&) = delete;
  LayerSurface& operator=(const LayerSurface&) = delete;

  // Maps the surface (it shows at the compositor's first configure) or unmaps it.
  void setVisible(bool visible);
  // Keeps the surface `place` from the corner; sends only what differs.
  void keepAt(const QRect& place);
  // The shape (surface coordinates): where the surface is drawn and takes the pointer.
  void setShape(const std::vector<Rect>& shape);
  // Shows `picture`, whose `changed` part (surface coordinates) may differ from the one shown:
  // one attach, one damage, one commit.
  void show(const QImage& picture, const QRect& changed);

  // The compositor's events, as the listeners hand them on.
  void configure(std::uint32_t serial);
  void closed();
  void entered(wl_output* output);

 private:
  void create();
  void destroy();
  void watchUntilSettled();
  void attach(const QRect& damage);
  // The frame of the current picture at the current scale and shape, made the first time.
  ShmBuffer* frame();

  WaylandConnection& connection_;
  QRect place_;
  std::function<void()> shown_;
  wl_surface* surface_ = nullptr;
  zwlr_layer_surface_v1* layer_ = nullptr;
  bool visible_ = false;
  bool configured_ = false;
  bool entered_ = false;  // on an output, whose scale the frames are made at
  int scale_ = 1;
  std::vector<Rect> shape_;
  QImage picture_;
  // Frames by the image they show (QImage::cacheKey), at scale_ and for shape_.
  std::map<qint64, std::unique_ptr<ShmBuffer>> frames_;
  qint64 lastShown_ = 0;  // the image of the frame attached last
};

}  // namespace lightstring::wayland
