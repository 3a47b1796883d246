// The root's structure events, as the X server lays them out, into the stacking mirror: which
// are the root's children's, and what each does to the mirror.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "RootEvents.h"
#include "StackingMirror.h"
#include "X11Printers.h"

namespace lightstring::x11 {
namespace {

// Feeds hand-made X events to mirrorRootEvent and checks how it classes each one and what it does
// to a mirror of four known windows. The event template builds a typed notification, lets the
// caller fill in the fields that matter and copies it into the generic form the function takes.
// The parameterized test gives each row a new mirror and compares the returned kind and the
// stacking order. The last test instead sends a series of events to one mirror and follows bounds,
// override-redirect and map state.
constexpr xcb_window_t kRoot = 100;

// Four children, bottom to top, each read and unmapped.
StackingMirror fourRead() {
  StackingMirror mirror;
  const std::uint32_t ids[] = {1, 2, 3, 4};
  // The ids go in bottom to top, so window 1 starts lowest and window 4 on top.
  mirror.reset(ids);
  for (std::uint32_t id : ids) {
    // All four get the same bounds and are not viewable, so a place or map state taken from a
    // later event stands out against the start.
    mirror.read(id, {.shape = ChildShape{Rect::ofSize(0, 0, 100, 100), false}, .viewable = false});
  }
  return mirror;
}

// Reduces the mirror to its ids, lowest window first, so that a row compares the stacking alone.
std::vector<std::uint32_t> order(const StackingMirror& mirror) {
  std::vector<std::uint32_t> ids;
  for (const StackedWindow& w : mirror.bottomToTop()) ids.push_back(w.id);
  return ids;
}

// An event of type T, zeroed, filled by `fill`, as 32 bytes the way the server sends them.
template <class T>
xcb_generic_event_t event(std::uint8_t type, const std::function<void(T&)>& fill) {
  // The copy below writes sizeof(T) bytes into a generic event, so a larger T would overrun it.
  static_assert(sizeof(T) <= sizeof(xcb_generic_event_t));
  T e;
  // Fields that fill leaves alone then read as zero, such as the border width in the configure
  // events, and no leftover stack bytes get into the event.
  std::memset(&e, 0, sizeof e);
  e.response_type = type;
  fill(e);
  xcb_generic_event_t generic;
  std::memset(&generic, 0, sizeof generic);
  // Copying the bytes avoids reading a T through a pointer to an unrelated type, which the
  // aliasing rules forbid.
  std::memcpy(&generic, &e, sizeof e);
  return generic;
}

struct Case {
  std::string name;
  xcb_generic_event_t event;
  // The class that mirrorRootEvent must return: Child for a change among the root's children, Root
  // for the root itself, Other for an event it passes over.
  RootEvent kind;
  std::vector<std::uint32_t> bottomToTop;
  friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

class RootEventsTest : public testing::TestWithParam<Case> {};

TEST_P(RootEventsTest, TellsTheRootsChildrenToTheMirror) {
  // A new mirror for each row keeps the rows independent of their order.
  StackingMirror mirror = fourRead();
  EXPECT_EQ(mirrorRootEvent(mirror, GetParam().event, kRoot), GetParam().kind);
  EXPECT_EQ(order(mirror), GetParam().bottomToTop);
  // Holds for the rows that are passed over as well: no event in the table may put the mirror out
  // of step.
  EXPECT_TRUE(mirror.inStep());
}

// The starting order of fourRead, expected wherever an event must leave the stacking alone.
const std::vector<std::uint32_t> kUnchanged{1, 2, 3, 4};

INSTANTIATE_TEST_SUITE_P(
    Events, RootEventsTest,
    testing::Values(Case{"CreatedOnTheRoot",
                         event<xcb_create_notify_event_t>(XCB_CREATE_NOTIFY,
                                                          [](auto& e) {
                                                            // A create event has no separate event field, so the
                                                            // parent alone tells whose child is new. X puts a
                                                            // new window above its siblings, hence 5 at the end.
                                                            e.parent = kRoot;
                                                            e.window = 5;
                                                          }),
                         RootEvent::Child,
                         {1, 2, 3, 4, 5}},
                    Case{"CreatedInsideAFrame",
                         event<xcb_create_notify_event_t>(XCB_CREATE_NOTIFY,
                                                          [](auto& e) {
                                                            // The parent is window 2, not the root, so window 5
                                                            // is no child of the root and must not enter the
                                                            // mirror.
                                                            e.parent = 2;
                                                            e.window = 5;
                                                          }),
                         RootEvent::Other, kUnchanged},
                    Case{"Destroyed",
                         event<xcb_destroy_notify_event_t>(XCB_DESTROY_NOTIFY,
                                                           [](auto& e) {
                                                             // Here event names the window the change was
                                                             // reported on and window the one destroyed. Taking 3
                                                             // out of the middle must keep the others in order.
                                                             e.event = kRoot;
                                                             e.window = 3;
                                                           }),
                         RootEvent::Child,
                         {1, 2, 4}},
                    Case{"RestackedAboveASibling",
                         event<xcb_configure_notify_event_t>(XCB_CONFIGURE_NOTIFY,
                                                             [](auto& e) {
                                                               e.event = kRoot;
                                                               e.window = 4;
                                                               // The sibling named is the one directly beneath the
                                                               // window afterwards, so 4 lands just above 1 and the
                                                               // order becomes 1, 4, 2, 3.
                                                               e.above_sibling = 1;
                                                             }),
                         RootEvent::Child,
                         {1, 4, 2, 3}},
                    Case{"TheRootItselfResized",
                         event<xcb_configure_notify_event_t>(XCB_CONFIGURE_NOTIFY,
                                                             [](auto& e) {
                                                               e.event = kRoot;
                                                               // With window equal to the root, the event describes
                                                               // the root's own size and no child's place, so it
                                                               // gets a kind of its own.
                                                               e.window = kRoot;
                                                             }),
                         RootEvent::Root, kUnchanged},
                    Case{"ReportedOnTheChildItselfIsQts",
                         event<xcb_configure_notify_event_t>(XCB_CONFIGURE_NOTIFY,
                                                             [](auto& e) {
                                                               // The same restack as two rows up, but reported on
                                                               // window 4 itself. Only the event field tells it
                                                               // from the root's report, and it must not move
                                                               // anything.
                                                               e.event = 4;
                                                               e.window = 4;
                                                               e.above_sibling = 1;
                                                             }),
                         RootEvent::Other, kUnchanged},
                    Case{"SentByAnotherClientIsNoChange",
                         event<xcb_configure_notify_event_t>(XCB_CONFIGURE_NOTIFY | 0x80,
                                                             [](auto& e) {
                                                               // The fields match a real restack. The 0x80 added to
                                                               // the type is the bit the server sets on events sent
                                                               // with SendEvent, and it alone makes this one no
                                                               // change.
                                                               e.event = kRoot;
                                                               e.window = 4;
                                                               e.above_sibling = 1;
                                                             }),
                         RootEvent::Other, kUnchanged},
                    Case{"ReparentedIntoAFrame",
                         event<xcb_reparent_notify_event_t>(XCB_REPARENT_NOTIFY,
                                                            [](auto& e) {
                                                              e.event = kRoot;
                                                              e.window = 2;
                                                              // The new parent is window 3, so window 2 stops
                                                              // being a child of the root and leaves the mirror,
                                                              // although the event is still reported on the root.
                                                              e.parent = 3;
                                                            }),
                         RootEvent::Child,
                         {1, 3, 4}},
                    Case{"ReparentedIntoTheRoot",
                         event<xcb_reparent_notify_event_t>(XCB_REPARENT_NOTIFY,
                                                            [](auto& e) {
                                                              e.event = kRoot;
                                                              // Window 7 was not in the mirror before. Becoming a
                                                              // child of the root adds it, on top as X places a
                                                              // reparented window.
                                                              e.window = 7;
                                                              e.parent = kRoot;
                                                            }),
                         RootEvent::Child,
                         {1, 2, 3, 4, 7}},
                    Case{"CirculatedToTheBottom",
                         event<xcb_circulate_notify_event_t>(XCB_CIRCULATE_NOTIFY,
                                                             [](auto& e) {
                                                               e.event = kRoot;
                                                               e.window = 4;
                                                               // Circulation names no sibling, only an end of the
                                                               // stack: 4 goes from the top to below 1.
                                                               e.place = XCB_PLACE_ON_BOTTOM;
                                                             }),
                         RootEvent::Child,
                         {4, 1, 2, 3}},
                    Case{"CirculatedToTheTop",
                         event<xcb_circulate_notify_event_t>(XCB_CIRCULATE_NOTIFY,
                                                             [](auto& e) {
                                                               e.event = kRoot;
                                                               e.window = 1;
                                                               // The opposite way: 1 goes from the bottom to above
                                                               // 4.
                                                               e.place = XCB_PLACE_ON_TOP;
                                                             }),
                         RootEvent::Child,
                         {2, 3, 4, 1}},
                    Case{"APropertyChangeOfTheRoot",
                         event<xcb_property_notify_event_t>(XCB_PROPERTY_NOTIFY,
                                                            [](auto& e) { e.window = kRoot; }),
                         RootEvent::Other, kUnchanged}),
    [](const testing::TestParamInfo<Case>& param) { return param.param.name; });

// The calls share one mirror, so each step builds on the state that the one before left.
TEST(RootEventsShapeTest, TakesEachChildsPlaceWithItsBorderAndItsMapState) {
  StackingMirror mirror = fourRead();
  mirrorRootEvent(mirror,
                  event<xcb_create_notify_event_t>(XCB_CREATE_NOTIFY,
                                                   [](auto& e) {
                                                     e.parent = kRoot;
                                                     e.window = 5;
                                                     e.x = 10;
                                                     e.y = -20;
                                                     e.width = 300;
                                                     e.height = 200;
                                                     e.border_width = 2;
                                                     e.override_redirect = 1;
                                                   }),
                  kRoot);
  // The lines below dereference the result, so a missing window has to end the test here.
  ASSERT_NE(mirror.find(5), nullptr);
  // X gives the size without the border, which adds its width on both sides: 300 + 2 * 2 = 304 and
  // 200 + 2 * 2 = 204. The position is already the border's outer corner, so it stays, and the
  // negative y must keep its sign.
  EXPECT_EQ(mirror.find(5)->bounds, Rect::ofSize(10, -20, 304, 204));
  EXPECT_TRUE(mirror.find(5)->overrideRedirect);
  mirrorRootEvent(mirror,
                  event<xcb_configure_notify_event_t>(XCB_CONFIGURE_NOTIFY,
                                                      [](auto& e) {
                                                        e.event = kRoot;
                                                        e.window = 2;
                                                        // The event restacks window 2 above 4 as well as
                                                        // moving it, though only its bounds are checked. Its
                                                        // border is zero, so 70 x 80 comes through
                                                        // unchanged.
                                                        e.above_sibling = 4;
                                                        e.x = 5;
                                                        e.y = 6;
                                                        e.width = 70;
                                                        e.height = 80;
                                                      }),
                  kRoot);
  EXPECT_EQ(mirror.find(2)->bounds, Rect::ofSize(5, 6, 70, 80));
  // Map and unmap events hold event and window at the same offsets, so one struct serves both and
  // only the type differs.
  const auto mapOf = [](xcb_window_t w, std::uint8_t type) {
    return event<xcb_map_notify_event_t>(type, [w](auto& e) {
      e.event = kRoot;
      e.window = w;
    });
  };
  // Window 3 was read as not viewable, so the map event has to switch the state on before the
  // unmap event can be seen to switch it off.
  mirrorRootEvent(mirror, mapOf(3, XCB_MAP_NOTIFY), kRoot);
  EXPECT_TRUE(mirror.find(3)->viewable);
  mirrorRootEvent(mirror, mapOf(3, XCB_UNMAP_NOTIFY), kRoot);
  EXPECT_FALSE(mirror.find(3)->viewable);
}

}  // namespace
}  // namespace lightstring::x11
