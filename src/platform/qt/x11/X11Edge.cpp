// The X11 edge: the root's events in, places and restacks of the kept windows out.
#include "X11Edge.h"

#include <xcb/randr.h>

#include <QCoreApplication>
#include <algorithm>

#include "ChildFacts.h"
#include "ManagerCheck.h"
#include "MonitorChoice.h"
#include "Monitors.h"
#include "RootEvents.h"
#include "StackingDecision.h"
#include "X11Window.h"
#include "XcbReply.h"

namespace lightstring::x11 {
namespace {

constexpr std::uint32_t kRootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                      XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                      XCB_EVENT_MASK_PROPERTY_CHANGE;

}  // namespace

X11Edge* X11Edge::existing() {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return nullptr;
  for (QObject* child : application->children()) {
    if (auto* edge = dynamic_cast<X11Edge*>(child)) return edge;
  }
  return nullptr;
}

X11Edge* X11Edge::ofApplication() {
  if (X11Edge* edge = existing()) return edge;
  xcb_connection_t* c = connection();
  if (!QCoreApplication::instance() || !c) return nullptr;
  return new X11Edge(*QCoreApplication::instance(), c);
}

X11Edge::X11Edge(QObject& application, xcb_connection_t* c)
    : QObject(&application),
      c_(c),
      root_(screenOfDisplay(c).root),
      screen_(Rect::ofSize(0, 0, screenOfDisplay(c).width_in_pixels,
                           screenOfDisplay(c).height_in_pixels)),
      atoms_(internAtoms(c)),
      randrFirstEvent_(randrFirstEvent(c)),
      resourceIdMask_(xcb_get_setup(c)->resource_id_mask),
      monitor_(screen_) {
  // Qt drops a ConfigureNotify when another one reported on the same window waits behind it: on
  // the root, that would drop one child's restack for another child's move.
  QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
  for (QTimer* timer : {&stackingSoon_, &monitorsSoon_}) {
    timer->setSingleShot(true);
    timer->setInterval(0);
  }
  connect(&stackingSoon_, &QTimer::timeout, this, [this] { lookAtStacking(); });
  connect(&monitorsSoon_, &QTimer::timeout, this, [this] { lookAtMonitors(); });
  selectRootEvents();
  readMonitors();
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

X11Edge::Kept* X11Edge::find(const KeptWindow& window) {
  const auto found =
      std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.window == &window; });
  return found == kept_.end() ? nullptr : &*found;
}

void X11Edge::keep(KeptWindow& window, const QRect& place) {
  if (Kept* kept = find(window)) {
    kept->place = place;
  } else {
    kept_.push_back({&window, place});
    stackingSoon_.start();
  }
  window.belongsAt(place.translated(origin_));
}

void X11Edge::placeBeforeMap(KeptWindow& window) {
  if (!find(window)) kept_.push_back({&window, std::nullopt});
  restack(window, true);
}

void X11Edge::forget(KeptWindow& window) {
  std::erase_if(kept_, [&](const Kept& k) { return k.window == &window; });
}

bool X11Edge::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto& event = *static_cast<const xcb_generic_event_t*>(message);
  switch (mirrorRootEvent(mirror_, event, root_)) {
    case RootEvent::Child:
      if (!kept_.empty()) stackingSoon_.start();
      return true;  // ours alone: Qt has no use for another client's window
    case RootEvent::Root:
      if ((event.response_type & 0x7F) == XCB_CONFIGURE_NOTIFY) {
        const auto& root = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        screen_ = Rect::ofSize(0, 0, root.width, root.height);
      }
      monitorsSoon_.start();  // the root resized, or a virtual monitor set
      return false;
    case RootEvent::Other:
      break;
  }
  const int type = event.response_type & 0x7F;
  if (type == XCB_CLIENT_MESSAGE) {
    const auto& request = reinterpret_cast<const xcb_client_message_event_t&>(event);
    const auto& forQt = atoms_.qtClientMessages;
    return std::find(forQt.begin(), forQt.end(), request.type) == forQt.end();
  }
  if (type == XCB_PROPERTY_NOTIFY) {
    const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    if (change.window == root_ && change.atom == atoms_.netSupportingWmCheck) {
      managerUnknown_ = true;  // a manager started, or went
      if (!kept_.empty()) stackingSoon_.start();
    }
    return false;
  }
  if (randrFirstEvent_ >= 0 && (type == randrFirstEvent_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
                                type == randrFirstEvent_ + XCB_RANDR_NOTIFY)) {
    monitorsSoon_.start();
  }
  return false;
}

void X11Edge::bringMirrorUpToDate() {
  if (!mirror_.inStep()) {
    selectRootEvents();
    if (const std::optional<std::vector<xcb_window_t>> tree = readTree(c_, root_)) {
      mirror_.reset(*tree);
    }
  }
  if (managerUnknown_) {
    managerUnknown_ = false;
    const std::optional<xcb_window_t> check =
        readManagerCheck(c_, root_, atoms_.netSupportingWmCheck);
    managerBase_ = check ? std::optional<std::uint32_t>(*check & ~resourceIdMask_) : std::nullopt;
  }
  readFacts(c_, mirror_, atoms_);
}

void X11Edge::lookAtStacking() {
  // A restack's own ConfigureNotify comes back through the filter, which may look again.
  const std::vector<Kept> kept = kept_;
  for (const Kept& k : kept) {
    if (find(*k.window)) restack(*k.window, false);
  }
}

void X11Edge::restack(KeptWindow& window, bool placing) {
  const std::uint32_t id = window.nativeWindow();
  if (!id) return;
  bringMirrorUpToDate();
  if (placing && !mirror_.find(id)) {
    // Just made, its CreateNotify not yet here: the server made it on top of the stacking.
    const auto geometry = reply(c_, xcb_get_geometry(c_, id), &xcb_get_geometry_reply);
    if (!geometry) return;
    mirror_.created(
        id, {Rect::ofSize(geometry->x, geometry->y, geometry->width, geometry->height), true});
  }
  const std::vector<std::uint32_t> onTop = overTheTop(mirror_.bottomToTop(), id);
  mirror_.markSeenOnTop(onTop);
  const StackingScene scene{.kept = id,
                            .screen = screen_,
                            .monitor = monitor_,
                            .resourceIdMask = resourceIdMask_,
                            .managerBase = managerBase_,
                            .placing = placing};
  const std::optional<Restack> restack = restackFor(mirror_.bottomToTop(), scene);
  if (!restack) return;
  // A sibling that went meanwhile only makes the request fail; its going is an event too.
  const std::uint32_t values[] = {restack->sibling, restack->mode == StackMode::Above
                                                        ? XCB_STACK_MODE_ABOVE
                                                        : XCB_STACK_MODE_BELOW};
  xcb_discard_reply(c_,
                    xcb_configure_window_checked(
                        c_, id, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values)
                        .sequence);
  xcb_flush(c_);
}

void X11Edge::readMonitors() {
  const std::vector<Monitor> monitors = x11::readMonitors(c_, root_);
  const std::optional<Origin> found = primaryOrigin(monitors);
  origin_ = found ? QPoint(found->x, found->y) : QPoint();
  monitor_ = screen_;
  for (const Monitor& m : monitors) {
    if (found && m.area.left == found->x && m.area.top == found->y) {
      monitor_ = m.area;
      break;
    }
  }
}

void X11Edge::lookAtMonitors() {
  mirror_.outOfStep();  // a changed screen is read again whole
  const QPoint before = origin_;
  readMonitors();
  if (origin_ != before) {
    for (const Kept& kept : kept_) {
      if (kept.place) kept.window->belongsAt(kept.place->translated(origin_));
    }
  }
  if (!kept_.empty()) stackingSoon_.start();
}

}  // namespace lightstring::x11
