// The structure events that the root's SubstructureNotify brings, each into the mirror.
#include "RootEvents.h"

#include "StackingMirror.h"

namespace lightstring::x11 {
namespace {

ChildShape shapeOf(std::int16_t x, std::int16_t y, std::uint16_t width, std::uint16_t height,
                   std::uint16_t border, std::uint8_t overrideRedirect) {
  return {Rect::ofSize(x, y, width + 2 * border, height + 2 * border), overrideRedirect != 0};
}

}  // namespace

RootEvent mirrorRootEvent(StackingMirror& mirror, const xcb_generic_event_t& event,
                          xcb_window_t root) {
  // Every structure event carries the window it was reported on (for CreateNotify, the parent)
  // first, then the window it is about, at the same places.
  const auto& structure = reinterpret_cast<const xcb_map_notify_event_t&>(event);
  switch (event.response_type & 0x7F) {
    case XCB_CREATE_NOTIFY:
    case XCB_DESTROY_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_MAP_NOTIFY:
    case XCB_REPARENT_NOTIFY:
    case XCB_CONFIGURE_NOTIFY:
    case XCB_GRAVITY_NOTIFY:
    case XCB_CIRCULATE_NOTIFY:
      break;
    default:
      return RootEvent::Other;
  }
  // Another client's SendEvent tells nothing of the stacking: the server sends every real one.
  if ((event.response_type & 0x80) != 0 || structure.event != root) return RootEvent::Other;
  if (structure.window == root) return RootEvent::Root;
  switch (event.response_type & 0x7F) {
    case XCB_CREATE_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_create_notify_event_t&>(event);
      mirror.created(e.window,
                     shapeOf(e.x, e.y, e.width, e.height, e.border_width, e.override_redirect));
      break;
    }
    case XCB_DESTROY_NOTIFY:
      mirror.destroyed(structure.window);
      break;
    case XCB_UNMAP_NOTIFY:
      mirror.unmapped(structure.window);
      break;
    case XCB_MAP_NOTIFY:
      mirror.mapped(structure.window, structure.override_redirect != 0);
      break;
    case XCB_REPARENT_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
      if (e.parent == root) {
        mirror.reparentedToRoot(e.window, e.x, e.y, e.override_redirect != 0);
      } else {
        mirror.reparentedAway(e.window, e.parent);
      }
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
      mirror.configured(e.window, e.above_sibling,
                        shapeOf(e.x, e.y, e.width, e.height, e.border_width, e.override_redirect));
      break;
    }
    case XCB_CIRCULATE_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_circulate_notify_event_t&>(event);
      mirror.circulated(e.window, e.place == XCB_PLACE_ON_TOP);
      break;
    }
    default:  // a gravity move, which only a resized root brings: it is read again then
      break;
  }
  return RootEvent::Child;
}

}  // namespace lightstring::x11
