// The program's own selection on the display's screen, and the requests sent through it.
#include "InstanceSelection.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "X11Atoms.h"
#include "X11Window.h"
#include "XcbReply.h"

namespace lightstring::x11 {
namespace {

constexpr int kSendTries = 3;
constexpr auto kOwnerGonePoll = std::chrono::milliseconds(20);
constexpr auto kResetWait = std::chrono::seconds(2);
constexpr auto kResetPoll = std::chrono::milliseconds(20);

struct Names {
  xcb_atom_t selection;
  xcb_atom_t showOptions;
  xcb_atom_t quit;
  xcb_atom_t manager;
};

Names namesOn(xcb_connection_t* c, int screen) {
  const std::string selection = "_LIGHTSTRING_S" + std::to_string(screen);
  const std::array<const char*, 4> names{selection.c_str(), "_LIGHTSTRING_SHOW_OPTIONS",
                                         "_LIGHTSTRING_QUIT", "MANAGER"};
  const std::vector<xcb_atom_t> atoms = internNames(c, names);
  return {atoms[0], atoms[1], atoms[2], atoms[3]};
}

xcb_window_t ownerOf(xcb_connection_t* c, xcb_atom_t selection) {
  const auto answer =
      reply(c, xcb_get_selection_owner(c, selection), &xcb_get_selection_owner_reply);
  if (!answer) return XCB_WINDOW_NONE;
  return answer->owner;
}

xcb_atom_t requestAtom(const Names& names, InstanceRequest request) {
  return request == InstanceRequest::Quit ? names.quit : names.showOptions;
}

// A client message with no event mask goes to the client that made the window: the owner. False
// where the window is gone (its program ended meanwhile).
bool sendTo(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type,
            const std::array<std::uint32_t, 5>& data = {},
            std::uint32_t mask = XCB_EVENT_MASK_NO_EVENT) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = type;
  std::memcpy(message.data.data32, data.data(), sizeof(message.data.data32));
  const xcb_void_cookie_t cookie =
      xcb_send_event_checked(c, 0, window, mask, reinterpret_cast<const char*>(&message));
  xcb_generic_error_t* error = xcb_request_check(c, cookie);
  std::free(error);
  return error == nullptr;
}

// A server time to own the selection from (ICCCM: never CurrentTime): the time of a property
// change on our own window.
xcb_timestamp_t serverTime(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
  xcb_change_property(c, XCB_PROP_MODE_APPEND, window, property, XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_flush(c);
  while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
    const bool found = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
    xcb_timestamp_t time = 0;
    if (found) time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
    std::free(event);
    if (found) return time;
  }
  return XCB_CURRENT_TIME;
}

// An X server that resets when its last client leaves (a bare Xvfb, startx) refuses connections
// while it does: the display check's connection, just closed, may have been its last. Null where
// the display still refuses one after a while.
xcb_connection_t* connectWhileResetting(int& screen) {
  const auto end = std::chrono::steady_clock::now() + kResetWait;
  for (;;) {
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    if (!xcb_connection_has_error(c)) return c;
    xcb_disconnect(c);
    if (std::chrono::steady_clock::now() >= end) return nullptr;
    std::this_thread::sleep_for(kResetPoll);
  }
}

}  // namespace

InstanceSelection::Claim InstanceSelection::claim(InstanceRequest request) {
  int screen = 0;
  xcb_connection_t* c = connectWhileResetting(screen);
  if (!c) return {Outcome::NoDisplay, nullptr};
  const Names names = namesOn(c, screen);
  const xcb_screen_t* onScreen = screenNumbered(c, screen);
  const xcb_window_t root = onScreen ? onScreen->root : xcb_window_t{XCB_WINDOW_NONE};
  const xcb_window_t window = xcb_generate_id(c);
  const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                    XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  const xcb_timestamp_t time = serverTime(c, window, names.selection);
  for (int tries = 0; tries < kSendTries; ++tries) {
    xcb_grab_server(c);
    xcb_window_t owner = ownerOf(c, names.selection);
    if (owner == XCB_WINDOW_NONE) {
      xcb_set_selection_owner(c, window, names.selection, time);
      owner = ownerOf(c, names.selection);
    }
    xcb_ungrab_server(c);
    xcb_flush(c);
    if (owner == window) {
      // ICCCM 2.8: a new manager tells the root's clients who holds the selection now.
      sendTo(c, root, names.manager, {time, names.selection, window, 0, 0},
             XCB_EVENT_MASK_STRUCTURE_NOTIFY);
      return {Outcome::Owned, std::unique_ptr<InstanceSelection>(
                                  new InstanceSelection(c, window, names.showOptions, names.quit))};
    }
    if (owner != XCB_WINDOW_NONE && sendTo(c, owner, requestAtom(names, request))) {
      xcb_disconnect(c);
      return {Outcome::AskedTheOwner, nullptr};
    }
  }
  // The owner went each time before it could be asked: this start takes over, as if alone.
  xcb_disconnect(c);
  return claim(request);
}

bool InstanceSelection::askOwner(InstanceRequest request, std::chrono::milliseconds wait,
                                 bool& held) {
  held = false;
  int screen = 0;
  xcb_connection_t* c = connectWhileResetting(screen);
  if (!c) return false;
  const Names names = namesOn(c, screen);
  const xcb_window_t owner = ownerOf(c, names.selection);
  held = owner != XCB_WINDOW_NONE && sendTo(c, owner, requestAtom(names, request));
  bool done = held;
  if (held && wait.count() > 0) {
    const auto end = std::chrono::steady_clock::now() + wait;
    while (ownerOf(c, names.selection) == owner && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(kOwnerGonePoll);
    }
    done = ownerOf(c, names.selection) != owner;
  }
  xcb_disconnect(c);
  return done;
}

InstanceSelection::InstanceSelection(xcb_connection_t* c, xcb_window_t owner,
                                     xcb_atom_t showOptions, xcb_atom_t quit)
    : c_(c), owner_(owner), showOptions_(showOptions), quit_(quit) {}

InstanceSelection::~InstanceSelection() { xcb_disconnect(c_); }

bool InstanceSelection::broken() const { return xcb_connection_has_error(c_) != 0; }

int InstanceSelection::fileDescriptor() const { return xcb_get_file_descriptor(c_); }

void InstanceSelection::readEvents(const std::function<void(InstanceRequest)>& handle) {
  while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_CLIENT_MESSAGE) {
      const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
      if (message->window == owner_ && message->type == showOptions_) {
        handle(InstanceRequest::ShowOptions);
      } else if (message->window == owner_ && message->type == quit_) {
        handle(InstanceRequest::Quit);
      }
    } else if (type == XCB_SELECTION_REQUEST) {
      // The selection carries no data: every conversion is refused, as ICCCM asks of an owner.
      const auto* asked = reinterpret_cast<xcb_selection_request_event_t*>(event);
      xcb_selection_notify_event_t refusal{};
      refusal.response_type = XCB_SELECTION_NOTIFY;
      refusal.time = asked->time;
      refusal.requestor = asked->requestor;
      refusal.selection = asked->selection;
      refusal.target = asked->target;
      refusal.property = XCB_ATOM_NONE;
      xcb_send_event(c_, 0, asked->requestor, XCB_EVENT_MASK_NO_EVENT,
                     reinterpret_cast<const char*>(&refusal));
    }
    std::free(event);
  }
  xcb_flush(c_);
}

}  // namespace lightstring::x11
