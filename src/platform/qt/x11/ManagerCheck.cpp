// The window manager's check window, read from the root and asked back.
#include "ManagerCheck.h"

#include "XcbReply.h"

namespace lightstring::x11 {
namespace {

std::optional<xcb_window_t> namedWindow(xcb_connection_t* c, xcb_window_t w, xcb_atom_t atom) {
  const auto named =
      reply(c, xcb_get_property(c, 0, w, atom, XCB_ATOM_WINDOW, 0, 1), &xcb_get_property_reply);
  // A missing property still gets a reply, with format 0, and one of another type comes back
  // without its value, so the length is tested too; it counts bytes, and 4 is one window id.
  if (!named || named->format != 32 || xcb_get_property_value_length(named.get()) != 4) {
    return std::nullopt;
  }
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(named.get()));
}

}  // namespace

std::optional<xcb_window_t> readManagerCheck(xcb_connection_t* c, xcb_window_t root,
                                             xcb_atom_t supportingWmCheck) {
  const std::optional<xcb_window_t> check = namedWindow(c, root, supportingWmCheck);
  // An empty second answer also differs from the first, so a check window that is gone or names
  // nothing gives none.
  if (!check || namedWindow(c, *check, supportingWmCheck) != check) return std::nullopt;
  return check;
}

}  // namespace lightstring::x11
