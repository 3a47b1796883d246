// The program's own connection to a Wayland compositor that offers the layer shell, its events
// read on Qt's event loop.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <map>
#include <memory>

struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_shm;
struct zwlr_layer_shell_v1;

namespace lightstring::wayland {

class WaylandConnection : public QObject {
 public:
  // The application's connection, made on first use where WAYLAND_DISPLAY names a compositor that
  // offers the layer shell, shared memory and a compositor of version 4 (buffer damage); null
  // elsewhere (no Wayland session, GNOME Shell, weston's desktop shell), where the forms keep to
  // X11, and on Qt's platforms that show nothing (offscreen, minimal). Made as a child of the
  // application object, and gone with it.
  static WaylandConnection* ofApplication();
  ~WaylandConnection() override;

  wl_compositor* compositor() const { return compositor_; }
  wl_shm* shm() const { return shm_; }
  zwlr_layer_shell_v1* layerShell() const { return layerShell_; }
  // The scale an output last said it has; 1 for one not known.
  int scaleOf(const wl_output* output) const;

  // Sends what was asked since the last flush: the end of one burst of requests.
  void flush();
  // Reads and handles the events that have come, without waiting for any.
  void readEvents();
  // Whether the program wakes up for the compositor's events as they come. A surface that
  // changes at every tick reads them then instead (the compositor answers each new frame with
  // the release of the one before, which would wake the program a second time a tick).
  void setWatching(bool watching) { readable_->setEnabled(watching); }

  // Registry and output events, as the listeners hand them on.
  void addGlobal(std::uint32_t name, const char* interface, std::uint32_t version);
  void removeGlobal(std::uint32_t name);
  void setScale(wl_output* output, int scale) { scales_[output] = scale; }

 private:
  explicit WaylandConnection(wl_display* display);
  bool offersLayerShell() const { return compositor_ && shm_ && layerShell_; }
  // Ends the program with one line where the connection broke (the compositor went away, or
  // said the program broke the protocol).
  bool endIfBroken();

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  zwlr_layer_shell_v1* layerShell_ = nullptr;
  // Every output by its global name, and the scale each last said.
  std::map<std::uint32_t, wl_output*> outputs_;
  std::map<const wl_output*, int> scales_;
  std::unique_ptr<QSocketNotifier> readable_;
  bool broken_ = false;  // the end has been reported: nothing is read or sent any more
};

}  // namespace lightstring::wayland
