// The builder over the real unlit picture of the light string: every figure of its cut-out.
#include <gtest/gtest.h>

#include <algorithm>

#include "CountedCalls.h"
#include "MemoryShapes.h"
#include "RecordingPictureAccess.h"
#include "RecordingRegionOps.h"
#include "shape/BuildShapeRegion.h"
#include "shape/PixelGrid.h"
#include "shape/PixelGridAccess.h"
#include "shape/RegionOps.h"

namespace lightstring {
namespace {

constexpr std::int32_t kWhite = 0xFFFFFF;

using test::unlitGrid;

TEST(UnlitPictureShapeTest, CutsOut836RunsRowByRow) {
  const PixelGrid grid = unlitGrid();
  test::RecordingPictureAccess access(grid);
  test::RecordingRegionOps regions;
  ASSERT_TRUE(BuildShapeRegion(access, kWhite, regions).has_value());

  // Entries 0 to 35 are the picture's rows; entry 36 stays 0, so the row below it must yield no
  // run. The counts give the total checked below: 188 + 22 * 27 + 26 + 20 + 8 = 836.
  std::vector<int> expected(37, 0);
  const int firstRows[] = {29, 36, 58, 65};
  std::copy(std::begin(firstRows), std::end(firstRows), expected.begin());
  std::fill(expected.begin() + 4, expected.begin() + 26, 27);
  expected[26] = 26;
  expected[27] = 20;
  std::fill(expected.begin() + 28, expected.begin() + 36, 1);  // the empty rows, whole
  EXPECT_EQ(regions.runsPerRow(37), expected);
  EXPECT_EQ(regions.runs().size(), 836u);

  const std::vector<Rect>& runs = regions.runs();
  // Right and bottom are exclusive: {3, 0, 29, 1} cuts x = 3 to 28 of row 0.
  const Rect row0Start[] = {{3, 0, 29, 1}, {35, 0, 61, 1}, {67, 0, 93, 1}, {99, 0, 125, 1}};
  EXPECT_TRUE(std::equal(std::begin(row0Start), std::end(row0Start), runs.begin()));
  EXPECT_EQ(runs[28], (Rect{844, 0, 850, 1})) << "row 0's last run";
  // Runs arrive row by row, left to right, so a search from the back meets row 27's rightmost run
  // first.
  const auto lastOfRow27 =
      std::find_if(runs.rbegin(), runs.rend(), [](const Rect& r) { return r.top == 27; });
  EXPECT_EQ(*lastOfRow27, (Rect{593, 27, 850, 28}));
  for (int y = 28; y < 36; ++y) {
    SCOPED_TRACE(y);
    EXPECT_NE(std::find(runs.begin(), runs.end(), Rect{0, y, 850, y + 1}), runs.end());
  }
}

TEST(UnlitPictureShapeTest, ReadsEveryPixelOnceAndEachRunsFirstTwiceAndPastTheEdges) {
  const PixelGrid grid = unlitGrid();
  test::RecordingPictureAccess access(grid);
  test::RecordingRegionOps regions;
  BuildShapeRegion(access, kWhite, regions);
  const auto& reads = access.reads();
  // 850 * 36 = 30600 pixels and 836 second reads make 31436; the other 925 reads lie past the
  // edges.
  EXPECT_EQ(reads.size(), 32361u);
  const auto maxX = std::max_element(reads.begin(), reads.end(),
                                     [](const auto& a, const auto& b) { return a.x < b.x; });
  const auto maxY = std::max_element(reads.begin(), reads.end(),
                                     [](const auto& a, const auto& b) { return a.y < b.y; });
  // Rows that end on a drawn pixel read up to x = W + 1 and step the counter to W + 2 = 852; the
  // row below the picture (y = H = 36) is read last, so the row counter ends at 37.
  EXPECT_EQ(maxX->x, 851);
  EXPECT_EQ(maxY->y, 36);
  EXPECT_EQ(reads.back().y, 36);
}

TEST(UnlitPictureShapeTest, TakesItsFiguresOfReadsAndRegionCallsInMemory) {
  const PixelGrid grid = unlitGrid();
  PixelGridAccess access(grid);
  RegionOps regions;
  const std::optional<Region> region = test::buildUnlitCounted(access, regions);
  ASSERT_TRUE(region.has_value());
  EXPECT_EQ(region->area(), 6236);
}

TEST(UnlitPictureShapeTest, KeepsTheDrawnPixelsRowByRow) {
  const std::optional<Region> region = test::gridShape(unlitGrid(), kWhite);
  ASSERT_TRUE(region.has_value());
  EXPECT_EQ(region->area(), 6236);
  EXPECT_EQ(region->boundingRect(), (Rect{0, 0, 850, 28}));
  const int perRow[] = {191, 261, 272, 427, 423, 285, 209, 209, 206, 197, 171, 209, 212, 224,
                        262, 262, 262, 262, 262, 259, 247, 206, 194, 154, 142, 102, 88,  38};
  // Rows 28 to 35 must keep nothing, and the test on y keeps the index within the 28 entries,
  // which add up to 6236.
  for (int y = 0; y < 36; ++y) {
    int kept = 0;
    for (int x = 0; x < 850; ++x) kept += region->contains(x, y) ? 1 : 0;
    EXPECT_EQ(kept, y < 28 ? perRow[y] : 0) << "row " << y;
  }
}

}  // namespace
}  // namespace lightstring
