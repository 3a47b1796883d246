// The root's structure events, told to the stacking mirror.
#pragma once

#include <xcb/xcb.h>

namespace lightstring::x11 {

class StackingMirror;

enum class RootEvent {
  Other,  // not a structure event that the server reported on the root
  Child,  // one of the root's children created, gone, mapped, moved, restacked or reparented
  Root,   // the root itself changed (its size)
};

// What `event` tells of the root's children, put into `mirror`.
RootEvent mirrorRootEvent(StackingMirror& mirror, const xcb_generic_event_t& event,
                          xcb_window_t root);

}  // namespace lightstring::x11
