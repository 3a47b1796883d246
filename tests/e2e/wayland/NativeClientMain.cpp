// A native Wayland client for the Wayland table, one line on standard output per thing it is
// told: "configured W H" once its buffer of that size is shown, "enter X Y" and
// "button X Y pressed|released" (surface coordinates) for the pointer, "keyboard enter|leave".
//   e2e_wayland_client window TITLE RRGGBB   an xdg-shell window of one colour
//   e2e_wayland_client fullscreen TITLE RRGGBB  the same, asking to be fullscreen from the start
//   e2e_wayland_client panel HEIGHT RRGGBB   a top panel: a layer surface across the top of the
//                                            output that keeps HEIGHT rows free of windows
//   e2e_wayland_client devices WIDTH HEIGHT  a virtual pointer and keyboard, which give a seat
//                                            with no device a pointer for the compositor's own
//                                            cursor commands and a keyboard focus that windows
//                                            are told of; the pointer starts at the bottom-right
//   e2e_wayland_client fake-pointer FIFO     KWin's fake input: clicks where each line
//                                            "click X Y" read from FIFO says (output pixels), and
//                                            says "clicked X Y" once KWin has had it
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "LayerShellProtocol.h"
#include "fake-input-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

// The client ends with its protocol objects alive, when the compositor goes or the test ends it.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

// Used for a side that the compositor leaves to the window by sending 0.
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// What the callbacks share with main through their data pointer. A global stays null until the
// registry announces it, and main tests those its mode needs before using them. x and y keep the
// last pointer position, because a button event carries none.
struct Client {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  xdg_wm_base* wmBase = nullptr;
  zwlr_layer_shell_v1* layerShell = nullptr;
  zwlr_virtual_pointer_manager_v1* pointers = nullptr;
  zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
  org_kde_kwin_fake_input* fakeInput = nullptr;
  wl_surface* surface = nullptr;
  wl_pointer* pointer = nullptr;
  wl_keyboard* keyboard = nullptr;
  wl_buffer* buffer = nullptr;
  std::uint32_t colour = 0;
  double x = 0;
  double y = 0;
};

// Fills a new shared memory buffer of the given size with the client's colour and makes it the
// surface's content. Both kinds of surface end their configure callback here, so each configure,
// even one of the same size, gives one new buffer and one "configured" line.
void show(Client& client, int width, int height) {
  // Four bytes a pixel without padding between rows: 640 by 480 gives a stride of 2560 and 1228800
  // bytes.
  const int stride = width * 4;
  const int bytes = stride * height;
  const int fd = memfd_create("e2e-wayland-client", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, bytes) != 0) std::exit(3);
  void* memory =
      mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) std::exit(3);
  auto* pixels = static_cast<std::uint32_t*>(memory);
  for (int i = 0; i < width * height; ++i) pixels[i] = 0xFF000000u | client.colour;
  // The mapping was shared, so the pixels stay in the memory file after it is gone; the compositor
  // reads them through the descriptor.
  munmap(memory, static_cast<std::size_t>(bytes));
  wl_shm_pool* pool = wl_shm_create_pool(client.shm, fd, bytes);
  if (client.buffer) wl_buffer_destroy(client.buffer);
  client.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  // A buffer keeps its pool's memory alive, so the pool can go at once. The descriptor can be
  // closed as well, since libwayland duplicates it when it queues the request.
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_surface_attach(client.surface, client.buffer, 0, 0);
  wl_surface_damage_buffer(client.surface, 0, 0, width, height);
  wl_surface_commit(client.surface);
  std::printf("configured %d %d\n", width, height);
}

// Binds the globals this client knows, by interface name, as the registry announces them, and
// ignores the others. It runs inside the first roundtrip in main, which therefore finds the fields
// filled.
void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
  auto& client = *static_cast<Client*>(data);
  const std::string_view offered(interface);
  const auto bind = [&](const wl_interface& wanted, std::uint32_t most) {
    // Asking for more than the compositor offers is a protocol error, and asking for more than
    // this client handles could bring events it has no callback for. A seat offered at version 9
    // is bound at 5, one offered at 3 is bound at 3.
    return wl_registry_bind(registry, name, &wanted, version < most ? version : most);
  };
  if (offered == wl_compositor_interface.name) {
    client.compositor = static_cast<wl_compositor*>(bind(wl_compositor_interface, 4));
  } else if (offered == wl_shm_interface.name) {
    client.shm = static_cast<wl_shm*>(bind(wl_shm_interface, 1));
  } else if (offered == wl_seat_interface.name) {
    client.seat = static_cast<wl_seat*>(bind(wl_seat_interface, 5));
  } else if (offered == xdg_wm_base_interface.name) {
    client.wmBase = static_cast<xdg_wm_base*>(bind(xdg_wm_base_interface, 1));
  } else if (offered == zwlr_layer_shell_v1_interface.name) {
    client.layerShell = static_cast<zwlr_layer_shell_v1*>(bind(zwlr_layer_shell_v1_interface, 1));
  } else if (offered == zwlr_virtual_pointer_manager_v1_interface.name) {
    client.pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
        bind(zwlr_virtual_pointer_manager_v1_interface, 1));
  } else if (offered == org_kde_kwin_fake_input_interface.name && version >= 3) {
    // fakePointer needs absolute motion, which this protocol has from version 3. An older offer
    // leaves fakeInput null, and main then reports that the compositor lacks it.
    client.fakeInput =
        static_cast<org_kde_kwin_fake_input*>(bind(org_kde_kwin_fake_input_interface, 3));
  } else if (offered == zwp_virtual_keyboard_manager_v1_interface.name) {
    client.keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
        bind(zwp_virtual_keyboard_manager_v1_interface, 1));
  }
}
// The empty callbacks here and below must stay: libwayland aborts when an event arrives whose slot
// in the listener is null.
void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

// A window that does not answer a ping may be treated as hanging by the compositor.
void onPing(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBaseListener = {onPing};

// Carry the size from the toplevel's configure to the xdg_surface configure that closes the same
// sequence. Only the second event permits drawing, and it has no size of its own.
int pendingWidth = 0;
int pendingHeight = 0;
void onToplevelConfigure(void*, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
  // Each side is decided by itself: a configure of 0 by 700 becomes 640 by 700.
  pendingWidth = width > 0 ? width : kDefaultWidth;
  pendingHeight = height > 0 ? height : kDefaultHeight;
}
// The request to close is ignored, so the window stays until the process or the connection ends.
void onToplevelClose(void*, xdg_toplevel*) {}
void onToplevelBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void onToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevelListener = {onToplevelConfigure, onToplevelClose,
                                                 onToplevelBounds, onToplevelCapabilities};

// The acknowledgement has to come before the commit inside show, because that commit is what
// applies the acknowledged state.
void onSurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
  xdg_surface_ack_configure(surface, serial);
  show(*static_cast<Client*>(data), pendingWidth, pendingHeight);
}
const xdg_surface_listener kXdgSurfaceListener = {onSurfaceConfigure};

int panelHeight = 0;
// The width comes from the compositor, since main asks for 0 between the left and right edges. The
// height offered is ignored in favour of the one given on the command line.
void onLayerConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                      std::uint32_t width, std::uint32_t) {
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  show(*static_cast<Client*>(data), static_cast<int>(width), panelHeight);
}
void onLayerClosed(void*, zwlr_layer_surface_v1*) { std::exit(0); }
const zwlr_layer_surface_v1_listener kLayerListener = {onLayerConfigure, onLayerClosed};

// Keeps the position as well as printing it, so that a press with no motion after the enter still
// reports the right place. Fractions are cut off in the output: 12.75 is printed as 12.
void onEnter(void* data, wl_pointer*, std::uint32_t, wl_surface*, wl_fixed_t x, wl_fixed_t y) {
  auto& client = *static_cast<Client*>(data);
  client.x = wl_fixed_to_double(x);
  client.y = wl_fixed_to_double(y);
  std::printf("enter %d %d\n", static_cast<int>(client.x), static_cast<int>(client.y));
}
void onLeave(void*, wl_pointer*, std::uint32_t, wl_surface*) { std::printf("leave\n"); }
// Prints nothing; the new position shows up in the next button line.
void onMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
  auto& client = *static_cast<Client*>(data);
  client.x = wl_fixed_to_double(x);
  client.y = wl_fixed_to_double(y);
}
// Does not tell which button it was: any of them gives the same line, at the position last stored
// by onEnter or onMotion.
void onButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t,
              std::uint32_t state) {
  const auto& client = *static_cast<Client*>(data);
  std::printf("button %d %d %s\n", static_cast<int>(client.x), static_cast<int>(client.y),
              state == WL_POINTER_BUTTON_STATE_PRESSED ? "pressed" : "released");
}
void onAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void onFrame(void*, wl_pointer*) {}
void onAxisSource(void*, wl_pointer*, std::uint32_t) {}
void onAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void onAxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
void onAxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
const wl_pointer_listener kPointerListener = {
    onEnter, onLeave,      onMotion,   onButton,       onAxis,
    onFrame, onAxisSource, onAxisStop, onAxisDiscrete, onAxisValue120};

// The descriptor belongs to the receiver, so it must be closed even though the keymap is not used;
// otherwise each keymap sent would leave one open.
void onKeymap(void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t) { close(fd); }
void onKeyboardEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {
  std::printf("keyboard enter\n");
}
void onKeyboardLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {
  std::printf("keyboard leave\n");
}
void onKey(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void onModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                 std::uint32_t) {}
void onRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
const wl_keyboard_listener kKeyboardListener = {onKeymap, onKeyboardEnter, onKeyboardLeave,
                                                onKey,    onModifiers,     onRepeatInfo};

void onCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
  auto& client = *static_cast<Client*>(data);
  // The event comes again whenever the seat's devices change. The null test keeps a second
  // announcement from making a second pointer, which would print each event twice; the keyboard
  // below is guarded in the same way.
  if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !client.pointer) {
    client.pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(client.pointer, &kPointerListener, &client);
  }
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !client.keyboard) {
    client.keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(client.keyboard, &kKeyboardListener, &client);
  }
}
void onSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {onCapabilities, onSeatName};

// Clicks as the lines of `fifo` say, until the compositor goes.
int fakePointer(wl_display* display, org_kde_kwin_fake_input* input, const char* fifo) {
  org_kde_kwin_fake_input_authenticate(input, "lightstring-e2e", "clicks of the Wayland table");
  const int commands = open(fifo, O_RDWR | O_CLOEXEC);  // never at its end: we hold it open
  if (commands < 0) return 1;
  // Waits until the compositor has handled the authentication, so that the "devices" line means
  // clicks can follow.
  wl_display_roundtrip(display);
  std::printf("devices\n");
  std::string pending;
  while (true) {
    // Requests are only queued by libwayland, and poll sends nothing, so they must go out before
    // the process sleeps.
    wl_display_flush(display);
    pollfd fds[] = {{wl_display_get_fd(display), POLLIN, 0}, {commands, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) return 1;
    // Dispatch would block without something to read, hence the test first. A lost connection is
    // the normal end of this mode and gives 0, while trouble with the FIFO gives 1.
    if ((fds[0].revents & POLLIN) && wl_display_dispatch(display) < 0) return 0;
    if (fds[0].revents & (POLLHUP | POLLERR)) return 0;
    if (!(fds[1].revents & POLLIN)) continue;
    char buffer[256];
    const ssize_t got = read(commands, buffer, sizeof buffer);
    if (got <= 0) return 1;
    // A read may end in the middle of a line or bring several. After "click 10 2" nothing happens
    // yet; when "0\nclick 5 5\n" follows, the loop below makes two clicks, at 10 20 and at 5 5.
    pending.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      int x = 0, y = 0;
      if (std::sscanf(pending.c_str(), "click %d %d", &x, &y) == 2) {
        org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_int(x),
                                                        wl_fixed_from_int(y));
        org_kde_kwin_fake_input_button(input, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
        org_kde_kwin_fake_input_button(input, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        // The answer to the roundtrip comes after the compositor has handled the motion and both
        // button requests, so "clicked" is not said too early. KWinSession::clickAt waits for
        // exactly this line.
        wl_display_roundtrip(display);
        std::printf("clicked %d %d\n", x, y);
      }
      // Removes the line with its newline whether or not it was a click, so an unknown line cannot
      // hold up those behind it.
      pending.erase(0, end + 1);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Standard output to a pipe is fully buffered by default, and a test waiting for a line would
  // not see it while this process sleeps in its event loop.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string_view mode = argc > 1 ? argv[1] : "";
  // The count includes the program name and the mode: fake-pointer takes one more word, the other
  // modes two.
  if (argc != (mode == "fake-pointer" ? 3 : 4) ||
      (mode != "window" && mode != "fullscreen" && mode != "panel" && mode != "devices" &&
       mode != "fake-pointer")) {
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
  }
  Client client;
  // The last word is a colour in hexadecimal, so "ff8000" becomes 0xFF8000. In devices mode it is
  // the height instead, and the number made here goes unused because that mode draws nothing.
  if (argc == 4) client.colour = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 16));
  // A null name makes libwayland take the display from the environment, which the sessions fill in
  // for their clients.
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "no Wayland display\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &client);
  // The globals are announced before the roundtrip is answered, so a field still null after it
  // means the compositor does not offer that interface.
  wl_display_roundtrip(display);
  const bool window = mode == "window" || mode == "fullscreen";
  if (!client.compositor || !client.shm || (window && !client.wmBase) ||
      (mode == "fake-pointer" && !client.fakeInput) || (mode == "panel" && !client.layerShell) ||
      (mode == "devices" && (!client.pointers || !client.keyboards || !client.seat))) {
    std::fprintf(stderr, "the compositor lacks what a %s needs\n", argv[1]);
    return 1;
  }
  if (mode == "fake-pointer") return fakePointer(display, client.fakeInput, argv[2]);
  if (mode == "devices") {
    zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(client.keyboards, client.seat);
    const auto width = static_cast<std::uint32_t>(std::atoi(argv[2]));
    const auto height = static_cast<std::uint32_t>(std::atoi(argv[3]));
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(client.pointers, client.seat);
    // Positions run from 0 to one less than the extent, so an extent of 800 by 600 puts the
    // pointer at 799, 599, the last pixel at the bottom right.
    zwlr_virtual_pointer_v1_motion_absolute(pointer, 0, width - 1, height - 1, width, height);
    zwlr_virtual_pointer_v1_frame(pointer);
    wl_display_roundtrip(display);
    std::printf("devices\n");
    // The virtual devices live only as long as this connection, so the process stays and handles
    // events until the compositor goes.
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
  }
  // A seat is optional for windows and panels: without one they are shown but report no input. The
  // listener must be in place before the next dispatch, since events for an object without a
  // listener are dropped.
  if (client.seat) wl_seat_add_listener(client.seat, &kSeatListener, &client);
  client.surface = wl_compositor_create_surface(client.compositor);
  if (window) {
    xdg_wm_base_add_listener(client.wmBase, &kWmBaseListener, &client);
    xdg_surface* surface = xdg_wm_base_get_xdg_surface(client.wmBase, client.surface);
    xdg_surface_add_listener(surface, &kXdgSurfaceListener, &client);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(surface);
    xdg_toplevel_add_listener(toplevel, &kToplevelListener, &client);
    xdg_toplevel_set_title(toplevel, argv[2]);
    // The title doubles as the app id, which is what SwaySession::raiseAndMakeFullscreen selects a
    // window by.
    xdg_toplevel_set_app_id(toplevel, argv[2]);
    // Asked before the first commit, so the compositor can take it into account in its first
    // configure. The null output leaves the choice of screen to the compositor.
    if (mode == "fullscreen") xdg_toplevel_set_fullscreen(toplevel, nullptr);
  } else {
    panelHeight = std::atoi(argv[2]);
    zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
        client.layerShell, client.surface, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_TOP, "e2e-panel");
    zwlr_layer_surface_v1_add_listener(layer, &kLayerListener, &client);
    // Anchors on both the left and right edges are what make the width of 0 below valid: it asks
    // for the full width between them. With only one of them the compositor would raise a protocol
    // error.
    zwlr_layer_surface_v1_set_anchor(layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(layer, 0, static_cast<std::uint32_t>(panelHeight));
    // Reserves as many rows as the panel is high, so that maximised windows start below it.
    zwlr_layer_surface_v1_set_exclusive_zone(layer, panelHeight);
  }
  // This first commit carries no buffer on purpose. It asks for the first configure, and only the
  // answer to that lets show attach one; a buffer attached earlier is a protocol error.
  wl_surface_commit(client.surface);
  while (wl_display_dispatch(display) >= 0) {
  }
  return 0;
}
