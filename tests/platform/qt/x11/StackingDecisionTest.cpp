// The stacking decision over tables of the root's children: where the strip belongs, and when it
// is already there.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "StackingDecision.h"

namespace lightstring::x11 {
namespace {

constexpr std::uint32_t kStrip = 1;
constexpr Rect kScreen{0, 0, 1280, 800};

// The kinds of children a stacking holds; all but the strip and a bar cover the whole screen.
StackedWindow strip() {
  return {.id = kStrip, .bounds = {0, 0, 1000, 50}, .overrideRedirect = true, .viewable = true};
}
StackedWindow managed(std::uint32_t id) { return {.id = id, .bounds = kScreen, .viewable = true}; }
StackedWindow hidden(std::uint32_t id) { return {.id = id, .bounds = kScreen}; }
StackedWindow inputOnly(std::uint32_t id) {
  return {.id = id, .bounds = kScreen, .viewable = true, .inputOnly = true};
}
// A menu, a tooltip, a notification, a screen locker.
StackedWindow overrideRedirect(std::uint32_t id) {
  return {.id = id, .bounds = kScreen, .overrideRedirect = true, .viewable = true};
}
// A manager's own bar or tray at the bottom of the screen, override-redirect and above its
// managed windows: jwm's tray, fluxbox's toolbar, awesome's bar.
StackedWindow barAtTheBottom(std::uint32_t id) {
  return {.id = id, .bounds = {0, 770, 1280, 800}, .overrideRedirect = true, .viewable = true};
}
// awesome's, i3's and icewm's frames.
StackedWindow overrideRedirectFrame(std::uint32_t id) {
  return {
      .id = id, .bounds = kScreen, .overrideRedirect = true, .viewable = true, .holdsClient = true};
}

// A locker that was up before the strip, with the program's own windows mapped over it since.
StackedWindow seenOnTop(StackedWindow w) {
  w.seenOnTop = true;
  return w;
}

Restack above(std::uint32_t id) { return {id, StackMode::Above}; }
Restack below(std::uint32_t id) { return {id, StackMode::Below}; }

struct Case {
  std::string name;
  std::vector<StackedWindow> bottomToTop;
  std::optional<Restack> restack;
};

class StackingDecisionTest : public testing::TestWithParam<Case> {};

TEST_P(StackingDecisionTest, RestacksAboveTheHighestManagedWindowBelowAnyCoverOrNotAtAll) {
  EXPECT_EQ(restackFor(GetParam().bottomToTop, kStrip), GetParam().restack);
}

INSTANTIATE_TEST_SUITE_P(
    Stackings, StackingDecisionTest,
    testing::Values(
        Case{"AloneOnTheRoot", {strip()}, std::nullopt},
        Case{"AboveEveryManagedWindow", {managed(10), managed(11), strip()}, std::nullopt},
        Case{"UnderAManagedWindowMappedOrRaised", {managed(10), strip(), managed(11)}, above(11)},
        Case{"UnderSeveralGoesAboveTheHighest",
             {strip(), managed(10), managed(11), managed(12)},
             above(12)},
        Case{"HiddenAndInputOnlyWindowsAboveCoverNothing",
             {managed(10), strip(), hidden(11), inputOnly(12)},
             std::nullopt},
        Case{"UnderAManagersOverrideRedirectFrame",
             {overrideRedirectFrame(10), strip(), overrideRedirectFrame(11)},
             above(11)},
        Case{"BelowAMenuOverTheManagedWindowsStays",
             {managed(10), strip(), overrideRedirect(20)},
             std::nullopt},
        Case{"MappedAfterALockerGoesBackBelowIt",
             {managed(10), overrideRedirect(20), strip()},
             below(20)},
        Case{"AboveALockerThatWasUpFirstGoesBelowItWithNothingManagedBelow",
             {seenOnTop(overrideRedirect(20)), managed(10), strip()},
             below(20)},
        Case{"BelowALockerThatWasUpFirstStaysThere",
             {strip(), seenOnTop(overrideRedirect(20)), managed(10)},
             std::nullopt},
        Case{"UnderAWindowMappedOverTheLockerStaysUnderTheLocker",
             {managed(10), strip(), overrideRedirect(20), managed(11)},
             std::nullopt},
        Case{"UnderAManagedWindowBelowTheLockerGoesAboveItOnly",
             {managed(10), strip(), managed(11), overrideRedirect(20), managed(12)},
             above(11)},
        Case{"AnOverrideRedirectWindowBelowEveryManagedOneCoversNothing",
             {overrideRedirect(20), managed(10), strip(), managed(11)},
             above(11)},
        Case{"AManagersBarElsewhereOnTheScreenCoversNothing",
             {managed(10), strip(), barAtTheBottom(20), managed(11)},
             above(11)},
        Case{"AManagersBarSeenOnTopCoversNothingEither",
             {seenOnTop(barAtTheBottom(20)), managed(10), strip(), managed(11)},
             above(11)},
        Case{"AMenuOverPartOfTheStripCovers",
             {managed(10), strip(),
              StackedWindow{.id = 20,
                            .bounds = {900, 40, 1100, 300},
                            .overrideRedirect = true,
                            .viewable = true},
              managed(11)},
             std::nullopt},
        Case{"AHiddenLockerCoversNothing",
             {managed(10), strip(), hidden(20), managed(11)},
             above(11)},
        Case{"NotShownItGoesNowhere", {managed(10), hidden(kStrip), managed(11)}, std::nullopt},
        Case{"NotAmongTheChildrenItGoesNowhere", {managed(10), managed(11)}, std::nullopt}),
    [](const testing::TestParamInfo<Case>& param) { return param.param.name; });

TEST(OverTheTopTest, NamesTheOverrideRedirectWindowsAboveEveryManagedOne) {
  const std::vector<StackedWindow> stacking{
      overrideRedirect(20), managed(10), strip(), overrideRedirectFrame(11),
      overrideRedirect(21), hidden(22),  strip(), overrideRedirect(23)};
  EXPECT_EQ(overTheTop(stacking, kStrip), (std::vector<std::uint32_t>{21, 23}));
  EXPECT_EQ(overTheTop(std::vector<StackedWindow>{overrideRedirect(20), strip()}, kStrip),
            std::vector<std::uint32_t>{20});
  EXPECT_TRUE(
      overTheTop(std::vector<StackedWindow>{overrideRedirect(20), managed(10)}, kStrip).empty());
}

}  // namespace
}  // namespace lightstring::x11
