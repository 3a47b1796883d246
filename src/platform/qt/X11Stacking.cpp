// The stacking watch: which window lies above the windows kept on top, and the restacks it sends.
#include "X11Stacking.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "X11Atoms.h"
#include "X11Window.h"

namespace lightstring::X11Stacking {
namespace {

// _NET_RESTACK_WINDOW's source indication of a pager: a manager that ignores a raise from a
// client without the focus (kwin) honours a pager's.
constexpr std::uint32_t kSourcePager = 2;
constexpr std::uint32_t kMaxListLength = 1 << 16;
// How often a raise is asked again for a stacking that came back the same after it.
constexpr int kAskAgain = 2;

struct FreeReply {
  void operator()(void* reply) const { free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

std::vector<xcb_window_t> windowsIn(const xcb_get_property_reply_t* reply) {
  if (!reply || reply->format != 32) return {};
  const auto* words = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
  return {words, words + xcb_get_property_value_length(reply) / 4};
}

// How the stacking is seen.
enum class Source {
  ManagerList,   // the manager's _NET_CLIENT_LIST_STACKING
  RootChildren,  // the root's children and their structure events
};

struct Kept {
  QPointer<QWidget> widget;
  // The stacking as it was when a raise was last sent for this window, until the window is seen
  // on top, and how often it was asked again for that same stacking. The same stacking can come
  // back after a raise that was answered and undone before the window looked (its events come
  // together), or after one the manager refused (it keeps a window above ours, or wrote the list
  // again without moving anything): it is asked again a few times, at the next events only, and
  // then left alone until the stacking changes, so that a refusing manager gets no stream of
  // requests.
  std::vector<xcb_window_t> raisedAt;
  int askedAgain = 0;
  // Whether the stacking last seen has a window above this one, and the sibling to restack above
  // where no manager runs.
  bool covered = false;
  bool answered = false;
  xcb_window_t coveredBy = XCB_NONE;
};

class StackingWatch : public QAbstractNativeEventFilter {
 public:
  explicit StackingWatch(xcb_connection_t* c)
      : c_(c), root_(xcb_setup_roots_iterator(xcb_get_setup(c)).data->root) {
    refreshSoon_.setSingleShot(true);
    refreshSoon_.setInterval(0);
    QObject::connect(&refreshSoon_, &QTimer::timeout, [this] { refresh(); });
    // Qt listens to the root for its own reasons; what it asked for stays asked.
    if (Reply<xcb_get_window_attributes_reply_t> attributes{
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, root_), nullptr)}) {
      qtRootMask_ = attributes->your_event_mask;
    }
  }

  void keep(QWidget& widget) {
    const auto id = static_cast<xcb_window_t>(widget.winId());
    auto found = kept_.find(id);
    if (found == kept_.end()) {
      kept_.insert(id, Kept{&widget, {}, 0, false, false, XCB_NONE});
      refreshSoon_.start();
      return;
    }
    Kept& kept = found.value();
    if (kept.covered && !kept.answered) raise(id, kept);
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7F) {
      case XCB_PROPERTY_NOTIFY: {
        const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
        if (property->window != root_) break;
        if (property->atom == atoms().netSupportingWmCheck) {
          managerKnown_ = false;
          refreshSoon_.start();
        } else if (property->atom == atoms().netClientListStacking &&
                   source_ == Source::ManagerList) {
          refreshSoon_.start();
        }
        break;
      }
      // The manager's check window goes with the manager.
      case XCB_DESTROY_NOTIFY: {
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        if (destroyed->window == managerCheck_) {
          managerKnown_ = false;
          refreshSoon_.start();
        } else if (destroyed->event == root_ && source_ == Source::RootChildren) {
          refreshSoon_.start();
        }
        break;
      }
      // Every event that moves one of the root's children in the stacking, or shows or hides
      // one, carries the window it was reported on right after the sequence number.
      case XCB_MAP_NOTIFY:
      case XCB_UNMAP_NOTIFY:
      case XCB_CONFIGURE_NOTIFY:
      case XCB_CIRCULATE_NOTIFY:
      case XCB_REPARENT_NOTIFY: {
        const auto* structure = static_cast<const xcb_map_notify_event_t*>(message);
        if (structure->event == root_ && source_ == Source::RootChildren) refreshSoon_.start();
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  const X11Atoms::Atoms& atoms() const { return X11Atoms::on(c_); }

  void refresh() {
    for (auto it = kept_.begin(); it != kept_.end();) {
      it = it.value().widget ? std::next(it) : kept_.erase(it);
    }
    if (!managerKnown_) findManager();
    if (source_ == Source::ManagerList) {
      Reply<xcb_get_property_reply_t> list{
          xcb_get_property_reply(c_,
                                 xcb_get_property(c_, 0, root_, atoms().netClientListStacking,
                                                  XCB_ATOM_WINDOW, 0, kMaxListLength),
                                 nullptr)};
      if (list && list->type == XCB_ATOM_WINDOW) {
        seeManagerList(windowsIn(list.get()));
        return;
      }
      // A manager that names the property but does not keep it: its frames are watched instead.
      source_ = Source::RootChildren;
      selectRootEvents();
    }
    seeRootChildren();
  }

  // Bottom to top: a kept window that is not the last one has a window above it. One that is
  // not in the list is not managed (yet), and no raise would reach it.
  void seeManagerList(const std::vector<xcb_window_t>& stacking) {
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      const auto at = std::find(stacking.begin(), stacking.end(), it.key());
      see(it.key(), it.value(), stacking,
          at != stacking.end() && std::next(at) != stacking.end() ? *std::prev(stacking.end())
                                                                  : XCB_NONE);
    }
  }

  // The root's children, bottom to top. A kept window is covered by a viewable window above its
  // top level (itself, or the manager's frame around it) that draws (not input-only) and is
  // managed, or would be by a manager: an override-redirect window (a screen locker, a menu, a
  // tooltip) stays above.
  void seeRootChildren() {
    Reply<xcb_query_tree_reply_t> tree{
        xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr)};
    if (!tree) return;
    const xcb_window_t* first = xcb_query_tree_children(tree.get());
    const std::vector<xcb_window_t> children(first,
                                             first + xcb_query_tree_children_length(tree.get()));
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      const std::optional<xcb_window_t> topLevel = topLevelOf(it.key());
      const auto at =
          topLevel ? std::find(children.begin(), children.end(), *topLevel) : children.end();
      if (at == children.end()) {
        see(it.key(), it.value(), children, XCB_NONE);
        continue;
      }
      const std::vector<xcb_window_t> above(std::next(at), children.end());
      std::vector<xcb_get_window_attributes_cookie_t> cookies;
      cookies.reserve(above.size());
      for (xcb_window_t window : above) cookies.push_back(xcb_get_window_attributes(c_, window));
      // Up to the first override-redirect window: a window mapped over a locker is over it too,
      // and going above that one would put the strip over the locker.
      xcb_window_t highest = XCB_NONE;
      bool belowOverrideRedirect = false;
      for (std::size_t i = 0; i < above.size(); ++i) {
        if (belowOverrideRedirect) {
          xcb_discard_reply(c_, cookies[i].sequence);
          continue;
        }
        Reply<xcb_get_window_attributes_reply_t> attributes{
            xcb_get_window_attributes_reply(c_, cookies[i], nullptr)};
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        if (attributes->override_redirect) {
          belowOverrideRedirect = true;
        } else if (attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT) {
          highest = above[i];
        }
      }
      see(it.key(), it.value(), children, highest);
    }
  }

  // The child of the root that holds window (itself where no manager framed it).
  std::optional<xcb_window_t> topLevelOf(xcb_window_t window) {
    for (int depth = 0; depth < 8; ++depth) {
      Reply<xcb_query_tree_reply_t> tree{
          xcb_query_tree_reply(c_, xcb_query_tree(c_, window), nullptr)};
      if (!tree) return std::nullopt;
      if (tree->parent == root_) return window;
      if (tree->parent == XCB_NONE) return std::nullopt;
      window = tree->parent;
    }
    return std::nullopt;
  }

  void see(xcb_window_t id, Kept& kept, const std::vector<xcb_window_t>& stacking,
           xcb_window_t coveredBy) {
    kept.covered = coveredBy != XCB_NONE;
    kept.coveredBy = coveredBy;
    if (!kept.covered) {
      kept.raisedAt.clear();
      kept.answered = true;
      return;
    }
    if (kept.raisedAt != stacking) {
      kept.raisedAt = stacking;
      kept.askedAgain = 0;
    } else if (kept.askedAgain < kAskAgain) {
      ++kept.askedAgain;
    } else {
      kept.answered = true;
      return;
    }
    raise(id, kept);
  }

  void raise(xcb_window_t id, Kept& kept) {
    kept.answered = true;
    if (managerRuns_ && managerRestacks_) {
      xcb_client_message_event_t event{};
      event.response_type = XCB_CLIENT_MESSAGE;
      event.format = 32;
      event.window = id;
      event.type = atoms().netRestackWindow;
      event.data.data32[0] = kSourcePager;
      event.data.data32[1] = XCB_NONE;  // no sibling: the top of the window's layer
      event.data.data32[2] = XCB_STACK_MODE_ABOVE;
      xcb_send_event(c_, 0, root_,
                     XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                     reinterpret_cast<const char*>(&event));
    } else if (managerRuns_) {
      // The manager gets this as a request, and restacks the window within its own layers.
      const std::uint32_t above = XCB_STACK_MODE_ABOVE;
      xcb_discard_reply(
          c_, xcb_configure_window_checked(c_, id, XCB_CONFIG_WINDOW_STACK_MODE, &above).sequence);
    } else {
      // Just above the highest window over it, so that override-redirect windows further up stay
      // above; a sibling that went meanwhile only makes the request fail.
      const std::uint32_t values[] = {kept.coveredBy, XCB_STACK_MODE_ABOVE};
      xcb_discard_reply(
          c_, xcb_configure_window_checked(
                  c_, id, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values)
                  .sequence);
    }
    xcb_flush(c_);
  }

  // Whether a window manager runs: the window named by the root's _NET_SUPPORTING_WM_CHECK
  // names itself, and goes when the manager goes.
  void findManager() {
    managerKnown_ = true;
    managerRuns_ = false;
    managerRestacks_ = false;
    managerCheck_ = XCB_NONE;
    const auto windowProperty = [&](xcb_window_t window) -> xcb_window_t {
      Reply<xcb_get_property_reply_t> reply{xcb_get_property_reply(
          c_, xcb_get_property(c_, 0, window, atoms().netSupportingWmCheck, XCB_ATOM_WINDOW, 0, 1),
          nullptr)};
      const std::vector<xcb_window_t> windows = windowsIn(reply.get());
      return windows.empty() ? XCB_NONE : windows.front();
    };
    const xcb_window_t check = windowProperty(root_);
    if (check != XCB_NONE && windowProperty(check) == check) {
      managerRuns_ = true;
      managerCheck_ = check;
      const std::uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
      xcb_discard_reply(
          c_,
          xcb_change_window_attributes_checked(c_, check, XCB_CW_EVENT_MASK, &structure).sequence);
      Reply<xcb_get_property_reply_t> supported{xcb_get_property_reply(
          c_,
          xcb_get_property(c_, 0, root_, atoms().netSupported, XCB_ATOM_ATOM, 0, kMaxListLength),
          nullptr)};
      const std::vector<xcb_atom_t> atomsSupported = windowsIn(supported.get());
      managerRestacks_ = std::find(atomsSupported.begin(), atomsSupported.end(),
                                   atoms().netRestackWindow) != atomsSupported.end();
    }
    source_ = managerRuns_ ? Source::ManagerList : Source::RootChildren;
    selectRootEvents();
  }

  // The root's structure events wake the program on every move of every window: they are asked
  // for only where they are the stacking's one source.
  void selectRootEvents() {
    std::uint32_t mask = qtRootMask_ | XCB_EVENT_MASK_PROPERTY_CHANGE;
    if (source_ == Source::RootChildren) mask |= XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c_);
  }

  xcb_connection_t* c_;
  xcb_window_t root_;
  std::uint32_t qtRootMask_ = 0;
  bool managerKnown_ = false;
  bool managerRuns_ = false;
  bool managerRestacks_ = false;  // it lists _NET_RESTACK_WINDOW among what it supports
  xcb_window_t managerCheck_ = XCB_NONE;
  Source source_ = Source::RootChildren;
  QHash<xcb_window_t, Kept> kept_;
  QTimer refreshSoon_;  // coalesces the events of one change into one look at the stacking
};

StackingWatch* watchFor(xcb_connection_t* c) {
  static StackingWatch* watch = nullptr;
  static xcb_connection_t* watchedOn = nullptr;
  if (watch && watchedOn == c) return watch;
  delete watch;
  watch = new StackingWatch(c);
  watchedOn = c;
  qGuiApp->installNativeEventFilter(watch);
  static bool routineAdded = false;
  if (!routineAdded) {
    routineAdded = true;
    qAddPostRoutine([] {  // the connection and the event loop go with the application
      delete watch;
      watch = nullptr;
      watchedOn = nullptr;
    });
  }
  return watch;
}

}  // namespace

void keepOnTop(QWidget& window) {
  if (xcb_connection_t* c = X11Window::connection()) watchFor(c)->keep(window);
}

}  // namespace lightstring::X11Stacking
