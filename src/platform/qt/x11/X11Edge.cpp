// The X11 edge: the root's events in, placement and restacks of the kept windows out.
#include "X11Edge.h"

#include <xcb/randr.h>

#include <QCoreApplication>
#include <algorithm>

#include "../FormWindow.h"
#include "MonitorChoice.h"
#include "Monitors.h"
#include "RootChildren.h"
#include "StackingDecision.h"
#include "X11Window.h"
#include "XcbReply.h"

namespace lightstring::x11 {
namespace {

constexpr std::uint32_t kRootEvents =
    XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

}  // namespace

X11Edge* X11Edge::ofApplication() {
  QCoreApplication* application = QCoreApplication::instance();
  xcb_connection_t* c = connection();
  if (!application || !c) return nullptr;
  for (QObject* child : application->children()) {
    if (auto* edge = dynamic_cast<X11Edge*>(child)) return edge;
  }
  return new X11Edge(*application, c);
}

X11Edge::X11Edge(QObject& application, xcb_connection_t* c)
    : QObject(&application),
      c_(c),
      root_(xcb_setup_roots_iterator(xcb_get_setup(c)).data->root),
      atoms_(internAtoms(c)),
      randrFirstEvent_(randrFirstEvent(c)) {
  for (QTimer* timer : {&stackingSoon_, &monitorsSoon_}) {
    timer->setSingleShot(true);
    timer->setInterval(0);
  }
  connect(&stackingSoon_, &QTimer::timeout, this, [this] { lookAtStacking(); });
  connect(&monitorsSoon_, &QTimer::timeout, this, [this] { lookAtMonitors(); });
  selectRootEvents();
  if (const std::optional<Origin> found = primaryOrigin(readMonitors(c_, root_))) {
    origin_ = QPoint(found->x, found->y);
  }
  QCoreApplication::instance()->installNativeEventFilter(this);
}

// Gone with the application, whose filters go with it.
X11Edge::~X11Edge() {
  if (QCoreApplication* application = QCoreApplication::instance()) {
    application->removeNativeEventFilter(this);
  }
}

// Qt listens to the root for its own reasons, and sets its mask again when it makes a screen:
// what it asked for stays asked, and ours is added where it is missing.
void X11Edge::selectRootEvents() {
  const auto attributes =
      reply(c_, xcb_get_window_attributes(c_, root_), &xcb_get_window_attributes_reply);
  const std::uint32_t now = attributes ? attributes->your_event_mask : 0;
  if ((now & kRootEvents) == kRootEvents) return;
  const std::uint32_t mask = now | kRootEvents;
  xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c_);
}

void X11Edge::keep(FormWindow& window, const QRect& place) {
  const auto id = static_cast<xcb_window_t>(window.winId());
  const auto found = kept_.find(id);
  if (found == kept_.end()) {
    kept_.insert(id, Kept{&window, place});
    stackingSoon_.start();
  } else {
    found->place = place;
  }
  window.keepAt(place.translated(origin_));
}

bool X11Edge::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const int type = event->response_type & 0x7F;
  switch (type) {
    // Every event that moves one of the root's children in the stacking, shows or hides one,
    // or reparents one into a frame, carries the window it was reported on, then the window.
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_CONFIGURE_NOTIFY:
    case XCB_CIRCULATE_NOTIFY:
    case XCB_REPARENT_NOTIFY:
    case XCB_DESTROY_NOTIFY: {
      const auto* structure = static_cast<const xcb_map_notify_event_t*>(message);
      if (structure->event != root_) break;
      if (structure->window == root_) {
        monitorsSoon_.start();  // the root resized, or a virtual monitor set
      } else if (!kept_.isEmpty()) {
        stackingSoon_.start();
      }
      break;
    }
    // Qt would warn of each as a message it does not handle: none is meant for a client.
    case XCB_CLIENT_MESSAGE: {
      const auto* request = static_cast<const xcb_client_message_event_t*>(message);
      const auto& requests = atoms_.managerRequests;
      return std::find(requests.begin(), requests.end(), request->type) != requests.end();
    }
    default:
      if (randrFirstEvent_ >= 0 && (type == randrFirstEvent_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
                                    type == randrFirstEvent_ + XCB_RANDR_NOTIFY)) {
        monitorsSoon_.start();
      }
      break;
  }
  return false;
}

void X11Edge::lookAtStacking() {
  for (auto it = kept_.begin(); it != kept_.end();) {
    // A window made anew (for another visual) is kept again under its new id.
    if (!it->window || static_cast<xcb_window_t>(it->window->internalWinId()) != it.key()) {
      it = kept_.erase(it);
      continue;
    }
    restack(it.key(), false);
    ++it;
  }
}

void X11Edge::placeBeforeMap(FormWindow& window) {
  restack(static_cast<xcb_window_t>(window.winId()), true);
}

void X11Edge::restack(xcb_window_t kept, bool beforeMap) {
  std::vector<StackedWindow> children = readRootChildren(c_, root_, kept, atoms_);
  QSet<xcb_window_t> stillOnTop;
  for (StackedWindow& child : children) {
    // A new window is made at the top of the stacking, and mapped where it is: placed first, it
    // is never shown over a locker.
    if (child.id == kept && beforeMap) child.viewable = true;
    if (child.viewable && seenOnTop_.contains(child.id)) stillOnTop.insert(child.id);
  }
  for (std::uint32_t id : overTheTop(children, kept)) stillOnTop.insert(id);
  seenOnTop_ = stillOnTop;
  for (StackedWindow& child : children) child.seenOnTop = seenOnTop_.contains(child.id);
  const std::optional<Restack> restack = restackFor(children, kept);
  if (!restack) return;
  // A sibling that went meanwhile only makes the request fail; its going is an event too.
  const std::uint32_t values[] = {restack->sibling, restack->mode == StackMode::Above
                                                        ? XCB_STACK_MODE_ABOVE
                                                        : XCB_STACK_MODE_BELOW};
  xcb_discard_reply(c_,
                    xcb_configure_window_checked(
                        c_, kept, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values)
                        .sequence);
  xcb_flush(c_);
}

void X11Edge::lookAtMonitors() {
  selectRootEvents();
  const std::optional<Origin> found = primaryOrigin(readMonitors(c_, root_));
  const QPoint origin = found ? QPoint(found->x, found->y) : QPoint();
  if (origin == origin_) return;
  origin_ = origin;
  for (const Kept& kept : kept_) {
    if (kept.window) kept.window->keepAt(kept.place.translated(origin_));
  }
}

}  // namespace lightstring::x11
