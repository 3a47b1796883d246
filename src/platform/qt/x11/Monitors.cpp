// RandR's monitors, through Qt's connection.
#include "Monitors.h"

#include <xcb/randr.h>

#include "XcbReply.h"

namespace lightstring::x11 {

int randrFirstEvent(xcb_connection_t* c) {
  // The extension data belongs to xcb's cache for the connection and must not be freed here.
  const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
  return randr && randr->present ? randr->first_event : -1;
}

std::vector<Monitor> readMonitors(xcb_connection_t* c, xcb_window_t root) {
  // A RandR request without the extension would make xcb shut the whole connection down, so this
  // is asked first.
  if (randrFirstEvent(c) < 0) return {};
  const auto answer = reply(c, xcb_randr_get_monitors(c, root, 1), &xcb_randr_get_monitors_reply);
  if (!answer) return {};
  std::vector<Monitor> monitors;
  // Each monitor record is followed by its own list of outputs, so records differ in length and
  // only the iterator can step through them.
  for (auto it = xcb_randr_get_monitors_monitors_iterator(answer.get()); it.rem;
       xcb_randr_monitor_info_next(&it)) {
    monitors.push_back({Rect::ofSize(it.data->x, it.data->y, it.data->width, it.data->height),
                        it.data->primary != 0});
  }
  return monitors;
}

}  // namespace lightstring::x11
