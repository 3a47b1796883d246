// The one way the X11 edge holds an xcb reply: freed with free(), as xcb allocates it, and an
// error that comes instead of a reply freed at once (the caller does without the answer).
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace lightstring::x11 {

struct FreeXcb {
  void operator()(void* p) const { std::free(p); }
};

template <class Reply>
using XcbReply = std::unique_ptr<Reply, FreeXcb>;

// reply(c, xcb_get_geometry(c, w), xcb_get_geometry_reply): the reply, or null.
template <class Reply, class Cookie>
XcbReply<Reply> reply(xcb_connection_t* c, Cookie cookie,
                      Reply* (*read)(xcb_connection_t*, Cookie, xcb_generic_error_t**)) {
  xcb_generic_error_t* error = nullptr;
  XcbReply<Reply> answer(read(c, cookie, &error));
  std::free(error);
  return answer;
}

}  // namespace lightstring::x11
