// The layer surface's requests, and its answers to the compositor's configure and close.
#include "LayerSurface.h"

#include <wayland-client.h>

#include <QCoreApplication>
#include <cstdio>

#include "LayerShellProtocol.h"
#include "WaylandConnection.h"

namespace lightstring::wayland {
namespace {

constexpr const char* kNamespace = "lightstring";

void onConfigure(void* data, zwlr_layer_surface_v1*, std::uint32_t serial, std::uint32_t,
                 std::uint32_t) {
  static_cast<LayerSurface*>(data)->configure(serial);
}
void onClosed(void* data, zwlr_layer_surface_v1*) { static_cast<LayerSurface*>(data)->closed(); }
const zwlr_layer_surface_v1_listener kLayerListener = {onConfigure, onClosed};

void onEnter(void* data, wl_surface*, wl_output* output) {
  static_cast<LayerSurface*>(data)->entered(output);
}
void onLeave(void*, wl_surface*, wl_output*) {}
const wl_surface_listener kSurfaceListener = {onEnter, onLeave};

}  // namespace

LayerSurface::LayerSurface(WaylandConnection& connection, const QRect& place,
                           std::function<void()> shown)
    : connection_(connection), place_(place), shown_(std::move(shown)) {}

LayerSurface::~LayerSurface() {
  destroy();
  connection_.flush();
}

void LayerSurface::create() {
  surface_ = wl_compositor_create_surface(connection_.compositor());
  wl_surface_add_listener(surface_, &kSurfaceListener, this);
  layer_ = zwlr_layer_shell_v1_get_layer_surface(connection_.layerShell(), surface_, nullptr,
                                                 ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, kNamespace);
  zwlr_layer_surface_v1_add_listener(layer_, &kLayerListener, this);
  zwlr_layer_surface_v1_set_anchor(
      layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
  zwlr_layer_surface_v1_set_size(layer_, static_cast<std::uint32_t>(place_.width()),
                                 static_cast<std::uint32_t>(place_.height()));
  zwlr_layer_surface_v1_set_margin(layer_, place_.top(), 0, 0, place_.left());
  zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
  zwlr_layer_surface_v1_set_keyboard_interactivity(
      layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
  setShape(shape_);
  // The first commit carries no buffer: the compositor answers it with a configure, which is
  // waited for.
  connection_.setWatching(true);
  wl_surface_commit(surface_);
  connection_.flush();
}

void LayerSurface::destroy() {
  if (layer_) zwlr_layer_surface_v1_destroy(layer_);
  if (surface_) wl_surface_destroy(surface_);
  frames_.clear();
  layer_ = nullptr;
  surface_ = nullptr;
  configured_ = false;
  entered_ = false;
  // A new surface starts at scale 1, until it enters an output.
  scale_ = 1;
}

void LayerSurface::setVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (visible) {
    create();
  } else {
    destroy();
    connection_.flush();
  }
}

void LayerSurface::keepAt(const QRect& place) {
  if (place == place_) return;
  place_ = place;
  frames_.clear();
  if (!layer_) return;
  zwlr_layer_surface_v1_set_size(layer_, static_cast<std::uint32_t>(place_.width()),
                                 static_cast<std::uint32_t>(place_.height()));
  zwlr_layer_surface_v1_set_margin(layer_, place_.top(), 0, 0, place_.left());
  if (configured_) {
    attach(QRect(QPoint(0, 0), place_.size()));
  } else {
    wl_surface_commit(surface_);
    connection_.flush();
  }
}

void LayerSurface::setShape(const std::vector<Rect>& shape) {
  if (&shape != &shape_) {
    shape_ = shape;
    frames_.clear();
  }
  if (!surface_) return;
  // Outside these rectangles the pointer goes to whatever lies beneath.
  wl_region* region = wl_compositor_create_region(connection_.compositor());
  for (const Rect& rect : shape_) {
    wl_region_add(region, rect.left, rect.top, rect.width(), rect.height());
  }
  wl_surface_set_input_region(surface_, region);
  wl_region_destroy(region);
  if (configured_) attach(QRect(QPoint(0, 0), place_.size()));
}

void LayerSurface::show(const QImage& picture, const QRect& changed) {
  picture_ = picture;
  // A configure or a close that came since the last tick is handled before the new frame.
  connection_.readEvents();
  if (configured_ && !changed.isEmpty()) attach(changed);
}

void LayerSurface::configure(std::uint32_t serial) {
  zwlr_layer_surface_v1_ack_configure(layer_, serial);
  const bool first = !configured_;
  configured_ = true;
  if (first) {
    watchUntilSettled();
    attach(QRect(QPoint(0, 0), place_.size()));
  } else {
    wl_surface_commit(surface_);
    connection_.flush();
  }
}

void LayerSurface::closed() {
  // The compositor took the lights away (its output went, say): they end as with the session.
  std::fprintf(stderr, "lightstring: the Wayland compositor closed the lights' surface\n");
  std::fflush(stderr);
  destroy();
  connection_.flush();
  QCoreApplication::exit(1);
}

// Once the surface is configured and on an output (whose scale its frames then take), the
// events are read at each tick.
void LayerSurface::watchUntilSettled() {
  if (configured_ && entered_) connection_.setWatching(false);
}

void LayerSurface::entered(wl_output* output) {
  entered_ = true;
  watchUntilSettled();
  const int scale = connection_.scaleOf(output);
  if (scale == scale_) return;
  scale_ = scale;
  frames_.clear();
  wl_surface_set_buffer_scale(surface_, scale_);
  if (configured_) attach(QRect(QPoint(0, 0), place_.size()));
}

ShmBuffer* LayerSurface::frame() {
  if (picture_.isNull()) return nullptr;
  std::unique_ptr<ShmBuffer>& made = frames_[picture_.cacheKey()];
  if (!made) made = ShmBuffer::make(connection_.shm(), place_.size(), scale_, picture_, shape_);
  return made.get();
}

void LayerSurface::attach(const QRect& damage) {
  ShmBuffer* buffer = frame();
  if (!buffer) return;
  wl_surface_attach(surface_, buffer->buffer(), 0, 0);
  wl_surface_damage_buffer(surface_, damage.x() * scale_, damage.y() * scale_,
                           damage.width() * scale_, damage.height() * scale_);
  wl_surface_commit(surface_);
  connection_.flush();
  // Two frames are kept, the one shown and the one before (the compositor may hold it until this
  // commit): the blink's two. A picture shown once (the unlit one at the start) goes.
  const qint64 shown = picture_.cacheKey();
  if (shown != lastShown_) {
    std::erase_if(frames_, [&](const auto& entry) {
      return entry.first != shown && entry.first != lastShown_;
    });
    lastShown_ = shown;
  }
  if (shown_) shown_();
}

}  // namespace lightstring::wayland
