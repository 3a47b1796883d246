// The stacking decision over tables of the root's children: where the strip belongs, and when it
// is already there.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "StackingDecision.h"
#include "X11Printers.h"

namespace lightstring::x11 {
namespace {

// Window ids as Xvfb hands them out: each client's ids share the bits above the low 21. The
// strip's program is one client, the window manager another (its check window 0x200093), every
// other program a third.
constexpr std::uint32_t kIdMask = 0x1FFFFF;
// The base leaves the low 21 bits clear. Any id from 0x200000 to 0x3FFFFF shares its upper bits
// and so counts as the manager's.
constexpr std::uint32_t kManager = 0x200000;
// With the mask removed this id leaves 0x400000, a base that neither the manager nor the other
// programs share.
constexpr std::uint32_t kStrip = 0x400001;
// Helpers add a small number to this base. The sum must stay below 0x800000, or the window would
// belong to a different client.
constexpr std::uint32_t kOther = 0x600000;
// The braces take left, top, right and bottom edges, while Rect::ofSize takes a corner, a width
// and a height.
constexpr Rect kScreen{0, 0, 1280, 800};
// The strip ends at x 1000 and y 50. The bounds of the windows below are chosen to overlap this
// area or to miss it.
constexpr Rect kStripPlace = Rect::ofSize(0, 0, 1000, 50);

// The scene of a single monitor that is also the whole root, so one window over kScreen covers
// both. Other scenes start from this one and change only the fields they are about.
StackingScene scene() {
  return {.kept = kStrip,
          .screen = kScreen,
          .monitor = kScreen,
          .resourceIdMask = kIdMask,
          .managerBase = kManager};
}

// The kinds of children a stacking holds; managed windows and lockers cover the whole screen.
StackedWindow strip() {
  // The flag matters to the decision: a strip that is not viewable gets no restack unless the
  // scene is being placed.
  return {.id = kStrip, .bounds = kStripPlace, .overrideRedirect = true, .viewable = true};
}
// Works on its own copy, as the other wrappers here do, so they can be nested around any window in
// a table.
StackedWindow notYetMapped(StackedWindow w) {
  w.viewable = false;
  return w;
}
// The id is used as given. A small one such as 10 has base 0, so it belongs to neither the manager
// nor kOther, and what makes the window managed is that it is not marked override-redirect.
StackedWindow managed(std::uint32_t id) { return {.id = id, .bounds = kScreen, .viewable = true}; }
// The same window with viewable left unset; it covers nothing, wherever it lies in the stacking.
StackedWindow hidden(std::uint32_t id) { return {.id = id, .bounds = kScreen}; }
// Leaves bounds and the other flags as they were, so a case using it differs from a covering
// window in this one respect.
StackedWindow inputOnly(StackedWindow w) {
  w.inputOnly = true;
  return w;
}
// Another program's override-redirect window over the whole screen: a screen locker once it lies
// above a managed window, a wallpaper below them all.
StackedWindow locker(std::uint32_t id) {
  // The id is an offset within the other client: locker(20) is 0x600014. The other kOther helpers
  // count from the same base, so one table needs different numbers for different windows.
  return {.id = kOther + id, .bounds = kScreen, .overrideRedirect = true, .viewable = true};
}
// Marks a window as having once lain above all the managed ones. The decision then still takes it
// for a locker when managed windows have been stacked over it, where an unmarked one at the bottom
// passes for a wallpaper.
StackedWindow seenOnTop(StackedWindow w) {
  w.seenOnTop = true;
  return w;
}
// Another program's override-redirect window over part of the strip: a menu, a tooltip, a
// notification bubble.
StackedWindow bubble(std::uint32_t id) {
  // Spans x 950 to 1250 and y 10 to 70, so it overlaps the strip's place by 50 by 40 pixels
  // without covering the screen as a locker does.
  return {.id = kOther + id,
          .bounds = Rect::ofSize(950, 10, 300, 60),
          .overrideRedirect = true,
          .viewable = true};
}
// Another copy of the program, its strip at the same corner.
StackedWindow otherStrip() {
  // Has the strip's exact bounds and flags; only the id, 0x600001, tells the two apart.
  return {.id = kOther + 1, .bounds = kStripPlace, .overrideRedirect = true, .viewable = true};
}
// awesome's, i3's and icewm's frames.
StackedWindow overrideRedirectFrame(std::uint32_t id) {
  // It has a locker's bounds and flags except for holdsClient. That one flag makes the decision
  // treat it as a managed window to go above.
  return {
      .id = id, .bounds = kScreen, .overrideRedirect = true, .viewable = true, .holdsClient = true};
}
// A bar that says it is a dock: awesome's, at the top of the screen by default.
StackedWindow dockAtTheTop(std::uint32_t id) {
  // The id is from an ordinary client, so it is the dock flag and not the owner that puts the
  // strip above it. Its 20 pixels of height overlap the strip's top.
  return {.id = kOther + id,
          .bounds = Rect::ofSize(0, 0, 1280, 20),
          .overrideRedirect = true,
          .viewable = true,
          .dock = true};
}
// A manager's own override-redirect window that says nothing of itself: Window Maker's Clip.
StackedWindow clip() {
  // The id 0x200204 without its low 21 bits is 0x200000, equal to managerBase. Nothing else in the
  // window shows whose it is.
  return {.id = kManager + 0x204,
          .bounds = Rect::ofSize(0, 0, 64, 64),
          .overrideRedirect = true,
          .viewable = true};
}
// The same window from any other program: a menu at the corner.
StackedWindow menuAtTheCorner() {
  // Copied from clip() so that the id, now 0x600204, is the only difference. The two cases then
  // prove that ownership alone changes the answer.
  StackedWindow w = clip();
  w.id = kOther + 0x204;
  return w;
}
// A manager's own bar at the bottom of the screen: jwm's tray, fluxbox's toolbar.
StackedWindow barAtTheBottom(std::uint32_t id) {
  // Starts at y 770, far below the strip's bottom edge at 50, so it shows that the manager's own
  // windows are cleared even where they do not overlap the strip.
  return {.id = kManager + id,
          .bounds = {0, 770, 1280, 800},
          .overrideRedirect = true,
          .viewable = true};
}

// The expected answers name the sibling by its id and the side of it on which the strip should
// land.
Restack above(std::uint32_t id) { return {id, StackMode::Above}; }
Restack below(std::uint32_t id) { return {id, StackMode::Below}; }

// One row of a table: a stacking, the scene to judge it in and the expected answer.
struct Case {
  std::string name;
  std::vector<StackedWindow> bottomToTop;
  // Empty means the strip is to be left where it is.
  std::optional<Restack> restack;
  // Rows that give no scene get the common one. The call is qualified because the member's own
  // name hides the function inside the struct.
  StackingScene scene = x11::scene();
  // GoogleTest finds this friend through the argument's type and prints the row's name instead of
  // its raw bytes.
  friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

// The scene for choosing a place before the strip is shown. A strip not yet mapped gets an answer
// here, and bubbles over its place now count.
StackingScene placing() {
  StackingScene s = scene();
  s.placing = true;
  return s;
}
// Two monitors side by side, the strip on the right one.
constexpr Rect kLeftMonitor = Rect::ofSize(0, 0, 1280, 1024);
// Begins where the left monitor ends and reaches x 2560, the right edge of the root in the scene
// below.
constexpr Rect kRightMonitor = Rect::ofSize(1280, 0, 1280, 1024);
// The root is now wider than the strip's monitor, so a window may cover the monitor without
// covering the root. Rows using this scene must also move the strip to x 1280, since strip() puts
// it on the left one.
StackingScene onTheRightMonitor() {
  StackingScene s = scene();
  s.screen = Rect::ofSize(0, 0, 2560, 1024);
  s.monitor = kRightMonitor;
  return s;
}
// Gives any of the windows above other bounds and keeps its id and flags.
StackedWindow over(StackedWindow w, const Rect& bounds) {
  w.bounds = bounds;
  return w;
}
// Swaps the client part of the id and keeps the low 21 bits: locker(20) goes from 0x600014 to
// 0x200014.
StackedWindow ofTheManager(StackedWindow w) {
  w.id = kManager + (w.id & kIdMask);
  return w;
}

class StackingDecisionTest : public testing::TestWithParam<Case> {};

// GoogleTest accepts only letters, digits and underscores here, and names must be unique within a
// suite, so each row's name has to keep to that.
std::string caseName(const testing::TestParamInfo<Case>& param) { return param.param.name; }

// The whole optional is compared, so a needless restack fails a row just as a wrong sibling does.
TEST_P(StackingDecisionTest, AboveEveryManagedWindowAndPanelUnderEveryLocker) {
  EXPECT_EQ(restackFor(GetParam().bottomToTop, GetParam().scene), GetParam().restack);
}

// Each stacking reads bottom to top. With 10, 11 and 12 all over the strip the answer is above 12
// at once, the highest window that counts, so a single request clears all three. Hidden and
// input-only windows are passed over in that search, and a strip that is unmapped or not in the
// list yields no request.
INSTANTIATE_TEST_SUITE_P(
    Managed, StackingDecisionTest,
    testing::Values(
        Case{"AloneOnTheRoot", {strip()}, std::nullopt},
        Case{"AboveEveryManagedWindow", {managed(10), managed(11), strip()}, std::nullopt},
        Case{"UnderAManagedWindowMappedOrRaised", {managed(10), strip(), managed(11)}, above(11)},
        Case{"UnderSeveralGoesAboveTheHighest",
             {strip(), managed(10), managed(11), managed(12)},
             above(12)},
        Case{"HiddenAndInputOnlyWindowsAboveCoverNothing",
             {managed(10), strip(), hidden(11), inputOnly(managed(12))},
             std::nullopt},
        Case{"UnderAManagersOverrideRedirectFrame",
             {overrideRedirectFrame(10), strip(), overrideRedirectFrame(11)},
             above(11)},
        Case{"NotShownItGoesNowhere",
             {managed(10), notYetMapped(strip()), managed(11)},
             std::nullopt},
        Case{"NotAmongTheChildrenItGoesNowhere", {managed(10), managed(11)}, std::nullopt}),
    caseName);

// Docks and the manager's own windows are searched together with the managed ones, and the highest
// of them all is the sibling. With a dock at 20 and a frame 11 over it the answer is 11; with the
// clip under window 10 it is 10. The menu has the clip's bounds and flags but another owner, so it
// moves nothing.
INSTANTIATE_TEST_SUITE_P(
    PanelsAndDocks, StackingDecisionTest,
    testing::Values(
        Case{"UnderADockAtTheTopGoesAboveIt",
             {overrideRedirectFrame(10), strip(), dockAtTheTop(20)},
             above(kOther + 20)},
        Case{"UnderADockAndAWindowMappedSinceGoesAboveTheWindow",
             {overrideRedirectFrame(10), strip(), dockAtTheTop(20), overrideRedirectFrame(11)},
             above(11)},
        Case{"UnderTheManagersClipGoesAboveIt", {managed(10), strip(), clip()}, above(clip().id)},
        Case{"UnderTheClipAndAWindowMappedOverItGoesAboveTheWindow",
             {strip(), clip(), managed(10)},
             above(10)},
        Case{"UnderAnotherProgramsWindowAtTheCornerStays",
             {managed(10), strip(), menuAtTheCorner()},
             std::nullopt},
        Case{"AManagersBarElsewhereOnTheScreenGoesUnderItToo",
             {managed(10), strip(), barAtTheBottom(20)},
             above(kManager + 20)},
        Case{"WithNoManagerNamedNoWindowIsItsOwn",
             {managed(10), strip(), clip()},
             std::nullopt,
             [] {
               // Clearing the base takes away the only sign that the clip is the manager's. The
               // stacking that gave a restack above it now gives none.
               StackingScene s = scene();
               s.managerBase.reset();
               return s;
             }()}),
    caseName);

// Once shown, the strip neither climbs over a bubble nor drops under one, though it passes one on
// the way to a managed window above it. When placed anew it goes under a bubble that overlaps its
// place: directly above managed window 10, or, with nothing managed below, just below the bubble.
// A bubble at x 1100, y 600 misses the strip, so no request is made.
INSTANTIATE_TEST_SUITE_P(MenusAndBubbles, StackingDecisionTest,
                         testing::Values(Case{"UnderABubbleOverTheManagedWindowsStays",
                                              {managed(10), strip(), bubble(20)},
                                              std::nullopt},
                                         Case{"AboveABubbleStaysAboveIt",
                                              {managed(10), bubble(20), strip()},
                                              std::nullopt},
                                         Case{"ABubbleHoldsItUnderNoManagedWindowMappedSince",
                                              {managed(10), strip(), bubble(20), managed(11)},
                                              above(11)},
                                         Case{"AnotherCopysStripAboveItIsLeftThere",
                                              {managed(10), strip(), otherStrip()},
                                              std::nullopt},
                                         Case{"AnotherCopysStripBelowItIsLeftThere",
                                              {managed(10), otherStrip(), strip()},
                                              std::nullopt},
                                         Case{"PlacedAnewItGoesUnderABubbleOverItsPlace",
                                              {managed(10), bubble(20), notYetMapped(strip())},
                                              above(10),
                                              placing()},
                                         Case{"PlacedAnewItGoesUnderAnotherCopysStrip",
                                              {managed(10), otherStrip(), notYetMapped(strip())},
                                              above(10),
                                              placing()},
                                         Case{"PlacedAnewWithNothingManagedItGoesUnderTheBubble",
                                              {bubble(20), notYetMapped(strip())},
                                              below(kOther + 20),
                                              placing()},
                                         Case{"PlacedAnewABubbleElsewhereLeavesIt",
                                              {managed(10),
                                               over(bubble(20), Rect::ofSize(1100, 600, 100, 100)),
                                               notYetMapped(strip())},
                                              std::nullopt,
                                              placing()},
                                         Case{"PlacedAnewUnderAManagedWindowGoesAboveIt",
                                              {notYetMapped(strip()), managed(10)},
                                              above(10),
                                              placing()}),
                         caseName);

// A locker caps the search: with 11 below it and 12 above, the strip goes above 11 and no higher.
// If the strip is itself over the locker, it returns to the highest managed window beneath, or
// goes directly below the locker when there is none. A locker at the very bottom counts only if
// seenOnTop is set; otherwise it is a wallpaper. Covering the strip's monitor is enough, while
// covering only the other monitor is not.
INSTANTIATE_TEST_SUITE_P(
    Lockers, StackingDecisionTest,
    testing::Values(
        Case{"MappedAfterALockerGoesBackBelowIt", {managed(10), locker(20), strip()}, above(10)},
        Case{"AboveALockerThatWasUpFirstGoesBelowItWithNothingManagedBelow",
             {seenOnTop(locker(20)), managed(10), strip()},
             below(kOther + 20)},
        Case{"BelowALockerThatWasUpFirstStaysThere",
             {strip(), seenOnTop(locker(20)), managed(10)},
             std::nullopt},
        Case{"UnderAWindowMappedOverTheLockerStaysUnderTheLocker",
             {managed(10), strip(), locker(20), managed(11)},
             std::nullopt},
        Case{"UnderADockOverTheLockerStaysUnderTheLocker",
             {managed(10), strip(), locker(20), dockAtTheTop(21)},
             std::nullopt},
        Case{"UnderAManagedWindowBelowTheLockerGoesAboveItOnly",
             {managed(10), strip(), managed(11), locker(20), managed(12)},
             above(11)},
        Case{"AWallpaperBelowEveryManagedWindowCoversNothing",
             {locker(20), managed(10), strip(), managed(11)},
             above(11)},
        Case{"AnInputOnlyWindowOverTheScreenIsNoLocker",
             {managed(10), strip(), inputOnly(locker(20)), managed(11)},
             above(11)},
        Case{"AHiddenLockerCoversNothing",
             {managed(10), strip(), hidden(kOther + 20), managed(11)},
             above(11)},
        Case{"AManagersOwnWindowOverTheScreenIsNoLocker",
             {managed(10), strip(), ofTheManager(locker(20)), managed(11)},
             above(11)},
        Case{"ALockerOverTheWholeRootHoldsItOnTheRightMonitor",
             {managed(10), over(locker(20), Rect::ofSize(0, 0, 2560, 1024)),
              over(strip(), Rect::ofSize(1280, 0, 1000, 50))},
             above(10),
             onTheRightMonitor()},
        Case{"ALockerOverTheStripsMonitorHoldsIt",
             {managed(10), over(locker(20), kRightMonitor),
              over(strip(), Rect::ofSize(1280, 0, 1000, 50))},
             above(10),
             onTheRightMonitor()},
        Case{"AWindowOverTheOtherMonitorIsNoLocker",
             {managed(10), over(strip(), Rect::ofSize(1280, 0, 1000, 50)),
              over(locker(20), kLeftMonitor), managed(11)},
             above(11),
             onTheRightMonitor()},
        Case{"PlacedAnewOverALockerGoesUnderIt",
             {managed(10), locker(20), notYetMapped(strip())},
             above(10),
             placing()}),
    caseName);

// Each of two programs decides over the same stacking with itself kept: whatever order the two
// strips are in, neither moves.
TEST(TwoStripsTest, NeitherMovesForTheOther) {
  // The same root as the second program sees it: its own strip, 0x600001, is the one kept, and
  // strip() is just another program's window.
  const StackingScene other = [] {
    StackingScene s = scene();
    s.kept = otherStrip().id;
    return s;
  }();
  for (const std::vector<StackedWindow>& stacking :
       {std::vector<StackedWindow>{managed(10), strip(), otherStrip()},
        std::vector<StackedWindow>{managed(10), otherStrip(), strip()}}) {
    // The same checks run for both orders, so the printed stacking is what tells which one failed.
    SCOPED_TRACE(testing::PrintToString(stacking));
    // Both programs must be content with the same stacking. If each answered by going above the
    // other, every move would call for the next.
    EXPECT_EQ(restackFor(stacking, scene()), std::nullopt);
    EXPECT_EQ(restackFor(stacking, other), std::nullopt);
  }
}

TEST(OverTheTopTest, NamesTheOverrideRedirectWindowsAboveEveryManagedOne) {
  // Frame 11 is the highest managed window, so only what follows it can count. The strip is listed
  // on both sides of it to show that the kept id is skipped, and 22 is dropped as hidden. That
  // leaves 0x600015 and 0x600017, in stacking order. The locker at the bottom lies under managed
  // windows and is not named.
  const std::vector<StackedWindow> stacking{
      locker(20), managed(10), strip(), overrideRedirectFrame(11),
      locker(21), hidden(22),  strip(), bubble(23)};
  EXPECT_EQ(overTheTop(stacking, kStrip), (std::vector<std::uint32_t>{kOther + 21, kOther + 23}));
  // With nothing managed in the list there is no lower limit, so even the bottom window is named.
  EXPECT_EQ(overTheTop(std::vector<StackedWindow>{locker(20), strip()}, kStrip),
            std::vector<std::uint32_t>{kOther + 20});
  // A managed window on top leaves nothing above it to name.
  EXPECT_TRUE(overTheTop(std::vector<StackedWindow>{locker(20), managed(10)}, kStrip).empty());
}

}  // namespace
}  // namespace lightstring::x11
