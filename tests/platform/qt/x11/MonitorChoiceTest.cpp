// The monitor whose top-left corner the strip takes, over tables of RandR's monitors.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MonitorChoice.h"
#include "X11Printers.h"

namespace lightstring::x11 {
namespace {

// Runs primaryOrigin over a table of monitor lists and compares the corner it returns. A monitor
// flagged primary wins wherever it stands in the list. With none flagged, the one at the root's
// corner 0, 0 is taken, and failing that the first listed. An empty list gives no origin.
struct Case {
  std::string name;
  std::vector<Monitor> monitors;
  std::optional<Origin> origin;
  // GoogleTest finds this by argument-dependent lookup and prints the name in place of the row's
  // raw bytes.
  friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

class MonitorChoiceTest : public testing::TestWithParam<Case> {};

TEST_P(MonitorChoiceTest, TakesThePrimaryMonitorsCorner) {
  EXPECT_EQ(primaryOrigin(GetParam().monitors), GetParam().origin);
}

// Each row's name becomes part of a test name, so names must be unique and keep to letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Monitors, MonitorChoiceTest,
    testing::Values(
        Case{"NoMonitor", {}, std::nullopt},
        Case{"OneMonitor", {{Rect::ofSize(0, 0, 1920, 1080), false}}, Origin{0, 0}},
        Case{"TheRightOnePrimary",
             {{Rect::ofSize(0, 0, 1280, 1024), false}, {Rect::ofSize(1280, 0, 1920, 1080), true}},
             Origin{1280, 0}},
        Case{"ThePrimaryListedLast",
             {{Rect::ofSize(0, 200, 1280, 1024), false},
              {Rect::ofSize(1280, 0, 1920, 1080), false},
              {Rect::ofSize(3200, 50, 800, 600), true}},
             Origin{3200, 50}},
        Case{"NoPrimaryTheOneShowingTheRootsCorner",
             {{Rect::ofSize(1280, 0, 1920, 1080), false}, {Rect::ofSize(0, 0, 1280, 1024), false}},
             Origin{0, 0}},
        Case{"NoPrimaryAndNothingAtTheRootsCornerTheFirstListed",
             {{Rect::ofSize(1280, 300, 1920, 1080), false},
              {Rect::ofSize(0, 200, 1280, 1024), false}},
             Origin{1280, 300}}),
    [](const testing::TestParamInfo<Case>& param) { return param.param.name; });

}  // namespace
}  // namespace lightstring::x11
