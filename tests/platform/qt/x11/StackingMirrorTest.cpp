// The mirror of the root's children over tables of structure events: the order it keeps, when it
// falls out of step, and which children it asks to have read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "StackingMirror.h"
#include "X11Printers.h"

namespace lightstring::x11 {
namespace {

using Events = std::function<void(StackingMirror&)>;

// Reduces the mirror to its ids, bottom to top, so the order tables compare the order alone and
// not bounds or flags.
std::vector<std::uint32_t> order(const StackingMirror& mirror) {
  std::vector<std::uint32_t> ids;
  for (const StackedWindow& w : mirror.bottomToTop()) ids.push_back(w.id);
  return ids;
}

// Four children, bottom to top, each read: 1 and 3 mapped.
StackingMirror fourRead() {
  StackingMirror mirror;
  const std::uint32_t ids[] = {1, 2, 3, 4};
  // The ids must be in the mirror before any of them is read. This also puts the mirror in step.
  mirror.reset(ids);
  for (std::uint32_t id : ids) {
    // Odd ids are read as viewable and even ones as unmapped. The facts table relies on this
    // split: mapping 2 asks for a new reading, mapping 1 again does not.
    mirror.read(
        id, {.shape = ChildShape{Rect::ofSize(0, 0, 100, 100), false}, .viewable = id % 2 == 1});
  }
  return mirror;
}

// The second value is the override-redirect flag, here unset.
const ChildShape kShape{Rect::ofSize(10, 20, 300, 200), false};

// A row holds the events to apply to the mirror from fourRead() and what must be left of it
// afterwards.
struct OrderCase {
  std::string name;
  Events events;
  std::vector<std::uint32_t> bottomToTop;
  // Only the rows whose event names an unknown window or sibling set this to false.
  bool inStep = true;
  // Prints the name, as the stored function has nothing readable to show.
  friend void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }
};

class StackingMirrorOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(StackingMirrorOrderTest, KeepsTheServersOrder) {
  // Each row starts from its own mirror in the order 1, 2, 3, 4, so no row depends on another's
  // events.
  StackingMirror mirror = fourRead();
  GetParam().events(mirror);
  // Checked for rows that fall out of step too: an event that cannot be applied must leave the
  // order as it was.
  EXPECT_EQ(order(mirror), GetParam().bottomToTop);
  EXPECT_EQ(mirror.inStep(), GetParam().inStep);
}

// The second argument of configured is the sibling directly beneath, and 0 means the bottom.
// Moving 4 above 1 takes it out of 1, 2, 3, 4 and puts it back after 1, giving 1, 4, 2, 3. An
// event for an unknown window shows that the mirror missed something, so it falls out of step. The
// destruction of an unknown one does not, since that window has no place in the list to correct.
INSTANTIATE_TEST_SUITE_P(
    Events, StackingMirrorOrderTest,
    testing::Values(
        OrderCase{
            "CreatedGoesOnTop", [](StackingMirror& m) { m.created(5, kShape); }, {1, 2, 3, 4, 5}},
        OrderCase{"CreatedAgainKeepsItsPlace",
                  [](StackingMirror& m) { m.created(2, kShape); },
                  {1, 2, 3, 4}},
        OrderCase{"DestroyedLeaves", [](StackingMirror& m) { m.destroyed(2); }, {1, 3, 4}},
        OrderCase{"AnUnknownOneDestroyedChangesNothing",
                  [](StackingMirror& m) { m.destroyed(9); },
                  {1, 2, 3, 4}},
        OrderCase{"RestackedDownAboveASibling",
                  [](StackingMirror& m) { m.configured(4, 1, kShape); },
                  {1, 4, 2, 3}},
        OrderCase{"RestackedUpAboveASibling",
                  [](StackingMirror& m) { m.configured(1, 3, kShape); },
                  {2, 3, 1, 4}},
        OrderCase{"RestackedAboveTheOneBelowStays",
                  [](StackingMirror& m) { m.configured(3, 2, kShape); },
                  {1, 2, 3, 4}},
        OrderCase{"RestackedToTheBottom",
                  [](StackingMirror& m) { m.configured(3, 0, kShape); },
                  {3, 1, 2, 4}},
        OrderCase{"RestackedAboveAnUnknownSiblingIsOutOfStep",
                  [](StackingMirror& m) { m.configured(3, 9, kShape); },
                  {1, 2, 3, 4},
                  false},
        OrderCase{"AnUnknownOneConfiguredIsOutOfStep",
                  [](StackingMirror& m) { m.configured(9, 1, kShape); },
                  {1, 2, 3, 4},
                  false},
        OrderCase{"AnUnknownOneMappedIsOutOfStep",
                  [](StackingMirror& m) { m.mapped(9, false); },
                  {1, 2, 3, 4},
                  false},
        OrderCase{"AnUnknownOneUnmappedIsOutOfStep",
                  [](StackingMirror& m) { m.unmapped(9); },
                  {1, 2, 3, 4},
                  false},
        OrderCase{
            "CirculatedToTheTop", [](StackingMirror& m) { m.circulated(1, true); }, {2, 3, 4, 1}},
        OrderCase{"CirculatedToTheBottom",
                  [](StackingMirror& m) { m.circulated(4, false); },
                  {4, 1, 2, 3}},
        OrderCase{"AnUnknownOneCirculatedIsOutOfStep",
                  [](StackingMirror& m) { m.circulated(9, true); },
                  {1, 2, 3, 4},
                  false},
        OrderCase{"ReparentedIntoAFrameLeaves",
                  [](StackingMirror& m) { m.reparentedAway(2, 3); },
                  {1, 3, 4}},
        OrderCase{"ReparentedIntoTheRootGoesOnTop",
                  [](StackingMirror& m) { m.reparentedToRoot(7, 5, 5, false); },
                  {1, 2, 3, 4, 7}},
        OrderCase{"ReparentedIntoTheRootAgainKeepsItsPlace",
                  [](StackingMirror& m) { m.reparentedToRoot(2, 5, 5, false); },
                  {1, 2, 3, 4}},
        OrderCase{"ReadAgainWholeFromATree",
                  [](StackingMirror& m) {
                    // A new tree replaces the old list entirely and puts the mirror back in step,
                    // which the row checks through its default.
                    m.outOfStep();
                    const std::uint32_t ids[] = {4, 2};
                    m.reset(ids);
                  },
                  {4, 2}}),
    [](const testing::TestParamInfo<OrderCase>& param) { return param.param.name; });

// An empty mirror must not pass for a root without children, so it counts as out of step until the
// first reset.
TEST(StackingMirrorTest, IsOutOfStepUntilTheTreeIsRead) {
  StackingMirror mirror;
  EXPECT_FALSE(mirror.inStep());
  const std::uint32_t ids[] = {1};
  mirror.reset(ids);
  EXPECT_TRUE(mirror.inStep());
}

TEST(StackingMirrorTest, TakesEachEventsPlaceAndFlags) {
  StackingMirror mirror = fourRead();
  // Moves the child and turns on its override-redirect flag in one event; both must show in what
  // find returns.
  mirror.configured(2, 4, {Rect::ofSize(5, 6, 70, 80), true});
  mirror.mapped(2, true);
  const StackedWindow* w = mirror.find(2);
  // Stops the test here if the child is missing, because the lines below dereference the pointer.
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->bounds, Rect::ofSize(5, 6, 70, 80));
  EXPECT_TRUE(w->overrideRedirect);
  EXPECT_TRUE(w->viewable);
  mirror.unmapped(2);
  // Looked up again after the event, so the check does not rely on the earlier pointer still being
  // valid.
  EXPECT_FALSE(mirror.find(2)->viewable);
}

// The mark holds for one mapping only. If it outlived the unmapping, a window mapped again lower
// down would still be treated as a locker by the stacking decision.
TEST(StackingMirrorTest, ForgetsThatALockerWasSeenOnTopOnceItIsUnmapped) {
  StackingMirror mirror = fourRead();
  const std::uint32_t seen[] = {3};
  mirror.markSeenOnTop(seen);
  EXPECT_TRUE(mirror.find(3)->seenOnTop);
  mirror.unmapped(3);
  mirror.mapped(3, true);
  EXPECT_FALSE(mirror.find(3)->seenOnTop);
}

// The ids in needed are compared as a sequence, so their order counts as well.
struct FactsCase {
  std::string name;
  Events events;
  std::vector<std::uint32_t> needed;
  friend void PrintTo(const FactsCase& c, std::ostream* out) { *out << c.name; }
};

class StackingMirrorFactsTest : public testing::TestWithParam<FactsCase> {};

TEST_P(StackingMirrorFactsTest, AsksForEachChildOnceWhileMapped) {
  // All four children have been read here, so whatever is asked for afterwards comes from the
  // row's events.
  StackingMirror mirror = fourRead();
  GetParam().events(mirror);
  EXPECT_EQ(mirror.factsNeeded(), GetParam().needed);
}

// A reading is owed when what is known no longer suffices: the child was read while unmapped and
// is now mapped, its override-redirect flag changed, or a client went into it. A child reparented
// into the root is asked for even before it is mapped, because that event carries a position but
// no size.
INSTANTIATE_TEST_SUITE_P(
    Events, StackingMirrorFactsTest,
    testing::Values(
        FactsCase{"NothingOnceRead", [](StackingMirror&) {}, {}},
        FactsCase{"EveryChildOfANewTree",
                  [](StackingMirror& m) {
                    // Nothing read from the former tree carries over, so both children are due
                    // without any map event.
                    const std::uint32_t ids[] = {7, 8};
                    m.reset(ids);
                  },
                  {7, 8}},
        FactsCase{"ACreatedOneOnlyOnceMapped", [](StackingMirror& m) { m.created(5, kShape); }, {}},
        FactsCase{"ACreatedOneMapped",
                  [](StackingMirror& m) {
                    // The creation event brings the shape itself, so nothing is owed until the
                    // child is mapped.
                    m.created(5, kShape);
                    m.mapped(5, false);
                  },
                  {5}},
        FactsCase{
            "OneReadWhileUnmappedOnceMapped", [](StackingMirror& m) { m.mapped(2, false); }, {2}},
        FactsCase{"OneReadWhileMappedNotWhenMappedAgain",
                  [](StackingMirror& m) {
                    m.unmapped(1);
                    m.mapped(1, false);
                  },
                  {}},
        FactsCase{
            "OneThatTurnsOverrideRedirect", [](StackingMirror& m) { m.mapped(1, true); }, {1}},
        FactsCase{"OneReparentedIntoTheRootAtOnceForItsSize",
                  [](StackingMirror& m) { m.reparentedToRoot(7, 5, 5, true); },
                  {7}},
        FactsCase{
            "TheChildAClientWentInto", [](StackingMirror& m) { m.reparentedAway(4, 3); }, {3}},
        FactsCase{"TheOverrideRedirectChildrenWhenAClientWentDeeper",
                  [](StackingMirror& m) {
                    // Leaves 1 override-redirect and 2 not, both mapped and with their readings
                    // settled. Client 4 then goes into 99, which is no child of the root, so the
                    // frame holding it is unknown. Only override-redirect children are asked
                    // again, hence 1 but neither 2 nor 3.
                    m.mapped(1, true);
                    m.read(1, {});
                    m.mapped(2, false);
                    m.read(2, {});
                    m.reparentedAway(4, 99);
                  },
                  {1}},
        FactsCase{"NotOneThatWentAwayMeanwhile",
                  [](StackingMirror& m) {
                    // Mapping 2 makes a reading due, as an earlier row shows. The failed reading
                    // must cancel it, or a vanished window would be asked for again.
                    m.mapped(2, false);
                    m.unreadable(2);
                  },
                  {}}),
    [](const testing::TestParamInfo<FactsCase>& param) { return param.param.name; });

}  // namespace
}  // namespace lightstring::x11
