// The connection to the compositor: its globals, and its events read when the socket has some.
#include "WaylandConnection.h"

#include <wayland-client.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "LayerShellProtocol.h"

namespace lightstring::wayland {
namespace {

// Damage in buffer pixels came with version 4; the output's scale with version 2.
constexpr std::uint32_t kCompositorVersion = 4;
constexpr std::uint32_t kOutputVersion = 2;
constexpr std::uint32_t kShmVersion = 1;
constexpr std::uint32_t kLayerShellVersion = 4;

// Binds at the lower of the two versions: asking for more than is offered is a protocol error, and
// a higher version could bring events the listeners do not know. With 4 wanted, an offer of 3
// binds 3 and an offer of 5 binds 4.
template <class Proxy>
Proxy* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface,
            std::uint32_t offered, std::uint32_t wanted) {
  return static_cast<Proxy*>(
      wl_registry_bind(registry, name, &interface, offered < wanted ? offered : wanted));
}

void onGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface,
              std::uint32_t version) {
  static_cast<WaylandConnection*>(data)->addGlobal(name, interface, version);
}

void onGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
  static_cast<WaylandConnection*>(data)->removeGlobal(name);
}

const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

// Only the scale is used, but libwayland needs a function for each event that may arrive, so the
// others get empty ones.
void onOutputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      std::int32_t, const char*, const char*, std::int32_t) {}
void onOutputMode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}
void onOutputDone(void*, wl_output*) {}
void onOutputScale(void* data, wl_output* output, std::int32_t scale) {
  static_cast<WaylandConnection*>(data)->setScale(output, scale);
}

// These two events belong to later versions than the one outputs are bound at; they only fill the
// listener's slots.
void onOutputName(void*, wl_output*, const char*) {}
void onOutputDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {onOutputGeometry, onOutputMode, onOutputDone,
                                            onOutputScale,    onOutputName, onOutputDescription};

}  // namespace

WaylandConnection* WaylandConnection::ofApplication() {
  static bool looked = false;
  // Turns null when the application object deletes the connection, so a late caller gets null and
  // not a dangling pointer.
  static QPointer<WaylandConnection> made;
  if (looked) return made;
  // Set before the checks, so a refusal is final too: a call made before the application object
  // exists would fix the answer at null.
  looked = true;
  // Qt's offscreen and minimal platforms show nothing: neither does the strip there.
  const QString platform = QGuiApplication::platformName();
  if (!QCoreApplication::instance() || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
      (platform != "xcb" && platform != "wayland")) {
    return nullptr;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return nullptr;
  auto* connection = new WaylandConnection(display);
  // The constructor has already waited for the globals, so what is absent now counts as not
  // offered. Deleting the connection also disconnects the display.
  if (!connection->offersLayerShell()) {
    delete connection;
    return nullptr;
  }
  made = connection;
  return made;
}

// Takes over `display`, which the destructor disconnects, and blocks for two round trips, so that
// the globals and scales are known when it returns.
WaylandConnection::WaylandConnection(wl_display* display)
    : QObject(QCoreApplication::instance()), display_(display) {
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  // The globals, then the outputs' first events.
  wl_display_roundtrip(display_);
  // Outputs are bound while the first round trip is being dispatched, so their scale events need a
  // second one.
  wl_display_roundtrip(display_);
  readable_ = std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
  connect(readable_.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
}

// The notifier goes first because it watches the display's descriptor, and the proxies go before
// the display they belong to. The flush sends the last destroy requests before the socket closes.
WaylandConnection::~WaylandConnection() {
  readable_.reset();
  for (const auto& [name, output] : outputs_) wl_output_destroy(output);
  if (layerShell_) {
    // An older layer shell has no destroy request, and sending one would break the protocol; there
    // only the client's proxy is freed.
    if (zwlr_layer_shell_v1_get_version(layerShell_) >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION) {
      zwlr_layer_shell_v1_destroy(layerShell_);
    } else {
      wl_proxy_destroy(reinterpret_cast<wl_proxy*>(layerShell_));
    }
  }
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  wl_registry_destroy(registry_);
  wl_display_flush(display_);
  wl_display_disconnect(display_);
}

// Runs inside the dispatch of registry events. A compositor below version 4 is passed over, which
// leaves compositor_ null and makes offersLayerShell() false.
void WaylandConnection::addGlobal(std::uint32_t name, const char* interface,
                                  std::uint32_t version) {
  const std::string_view offered(interface);
  if (offered == wl_compositor_interface.name && version >= kCompositorVersion) {
    compositor_ =
        bind<wl_compositor>(registry_, name, wl_compositor_interface, version, kCompositorVersion);
  } else if (offered == wl_shm_interface.name) {
    shm_ = bind<wl_shm>(registry_, name, wl_shm_interface, version, kShmVersion);
  } else if (offered == zwlr_layer_shell_v1_interface.name) {
    layerShell_ = bind<zwlr_layer_shell_v1>(registry_, name, zwlr_layer_shell_v1_interface, version,
                                            kLayerShellVersion);
  } else if (offered == wl_output_interface.name && version >= kOutputVersion) {
    auto* output = bind<wl_output>(registry_, name, wl_output_interface, version, kOutputVersion);
    wl_output_add_listener(output, &kOutputListener, this);
    outputs_[name] = output;
    // Holds until the output's own scale event overwrites it through setScale().
    scales_[output] = 1;
  }
}

// The name may be that of any global, and those that are not outputs are ignored. The scale is
// keyed by the proxy's address, so it must go with the proxy: a later output could get the same
// address.
void WaylandConnection::removeGlobal(std::uint32_t name) {
  const auto found = outputs_.find(name);
  if (found == outputs_.end()) return;
  scales_.erase(found->second);
  wl_output_destroy(found->second);
  outputs_.erase(found);
}

// Compares the pointer without following it, so an output already removed simply gives 1. The
// result is at least 1, which matters because drawFrame() divides by the scale it is given.
int WaylandConnection::scaleOf(const wl_output* output) const {
  const auto found = scales_.find(output);
  return found == scales_.end() || found->second < 1 ? 1 : found->second;
}

void WaylandConnection::flush() {
  if (broken_) return;
  // EAGAIN only means that the socket is full: the unsent requests stay queued in libwayland and
  // go out with a later flush.
  if (wl_display_flush(display_) < 0 && errno != EAGAIN) endIfBroken();
}

void WaylandConnection::readEvents() {
  if (broken_) return;
  // Preparing to read fails while events are still queued, so those are dispatched until the queue
  // is empty. Once it succeeds, the read has to follow.
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) {
      endIfBroken();
      return;
    }
  }
  // Takes what the socket holds without blocking, then runs the listeners for it. The flush below
  // sends the requests those listeners made.
  if (wl_display_read_events(display_) < 0 || wl_display_dispatch_pending(display_) < 0) {
    endIfBroken();
    return;
  }
  flush();
}

// The display keeps its error once set, and broken_ makes flush() and readEvents() return early
// from then on, so the message is printed once.
bool WaylandConnection::endIfBroken() {
  const int error = wl_display_get_error(display_);
  if (error == 0) return false;
  broken_ = true;
  readable_->setEnabled(false);
  const wl_interface* interface = nullptr;
  std::uint32_t id = 0;
  if (error == EPROTO) {
    const std::uint32_t code = wl_display_get_protocol_error(display_, &interface, &id);
    std::fprintf(stderr, "lightstring: the Wayland compositor refused a request of %s (error %u)\n",
                 interface ? interface->name : "the program", code);
  } else {
    std::fprintf(stderr, "lightstring: the Wayland connection broke: %s\n", std::strerror(error));
  }
  std::fflush(stderr);
  // Only asks the event loop to end: control returns to the caller, which must still cope with a
  // broken connection.
  QCoreApplication::exit(1);
  return true;
}

}  // namespace lightstring::wayland
