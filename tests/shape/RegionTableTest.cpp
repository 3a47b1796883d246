// Tests of RegionTable, the builder's region operations over memory.
#include <gtest/gtest.h>

#include <vector>

#include "ShapePrinters.h"
#include "shape/Rect.h"
#include "shape/Region.h"
#include "shape/RegionTable.h"
#include "shape/RowCutter.h"

namespace lightstring {
namespace {

// Builds regions behind handles, cuts them and compares what is left, rectangle by rectangle, with
// lists worked out by hand. A region starts as a rectangle from createRectRgn; combineRgnDiff
// takes the second handle's region out of the first's, and deleteObject gives a finished run's
// handle up. The expectations read a region through take, which comes after the last cut to that
// region. Later tests add what a simple run of cuts would miss: reused handles, copied handles,
// regions cut before they are subtracted, and row cutters mixed with the other calls.
TEST(RegionTableTest, ARegionNeverCutIsItsRectangle) {
  RegionTable table;
  const RegionTable::Handle handle = table.createRectRgn(1, 2, 5, 6);
  EXPECT_EQ(table.take(handle), Region::rectangle(1, 2, 5, 6));
}

TEST(RegionTableTest, CombineSubtractsTheRunFromTheWorkingRegion) {
  RegionTable table;
  RegionTable::Handle working = table.createRectRgn(0, 0, 4, 2);
  RegionTable::Handle run = table.createRectRgn(1, 0, 3, 1);
  table.combineRgnDiff(working, run);
  table.deleteObject(run);
  RegionTable::Handle second = table.createRectRgn(0, 1, 1, 2);
  table.combineRgnDiff(working, second);
  table.deleteObject(second);

  // The first run takes columns 1 and 2 from row 0, leaving 0 to 1 and 3 to 4; the second takes
  // column 0 from row 1, leaving 1 to 4.
  EXPECT_EQ(table.take(working).rectangles(),
            (std::vector<Rect>{{0, 0, 1, 1}, {3, 0, 4, 1}, {1, 1, 4, 2}}));
}

TEST(RegionTableTest, ACutRegionCanBeSubtractedWholeAndFromItself) {
  RegionTable table;
  RegionTable::Handle ring = table.createRectRgn(0, 0, 3, 3);
  RegionTable::Handle hole = table.createRectRgn(1, 1, 2, 2);
  table.combineRgnDiff(ring, hole);
  RegionTable::Handle bar = table.createRectRgn(0, 1, 3, 2);
  // The ring is no longer a plain rectangle here, so its hole must count: taking it from row 1
  // leaves only the centre pixel, where subtracting its bounding box would leave nothing.
  table.combineRgnDiff(bar, ring);
  RegionTable::Handle self = ring;
  // Both arguments name one region, so the subtraction must not lose pixels still to be taken
  // while it changes that same region.
  table.combineRgnDiff(ring, self);

  EXPECT_EQ(table.take(bar), Region::rectangle(1, 1, 2, 2));
  EXPECT_TRUE(table.take(ring).isEmpty());
}

TEST(RegionTableTest, AReusedHandleKeepsNothingOfItsLastRegion) {
  RegionTable table;
  RegionTable::Handle first = table.createRectRgn(0, 0, 8, 8);
  RegionTable::Handle cut = table.createRectRgn(2, 2, 4, 4);
  table.combineRgnDiff(first, cut);
  table.deleteObject(cut);
  table.deleteObject(first);

  // The new rectangle lies wholly apart from the old 8 x 8 one, so leftover pixels or cuts would
  // show up in the comparison.
  RegionTable::Handle reused = table.createRectRgn(10, 10, 12, 11);
  RegionTable::Handle run = table.createRectRgn(10, 10, 11, 11);
  table.combineRgnDiff(reused, run);
  EXPECT_EQ(table.take(reused), Region::rectangle(11, 10, 12, 11));

  RegionTable::Handle again = table.createRectRgn(0, 0, 1, 1);
  EXPECT_EQ(table.take(again), Region::rectangle(0, 0, 1, 1));
}

// A run region cut itself before it is subtracted, then deleted: the slot it leaves is reused
// for the next regions with nothing of it left.
TEST(RegionTableTest, ARunCutItselfThenSubtractedAndMadeAgainIsARegionLikeAnyOther) {
  RegionTable table;
  RegionTable::Handle working = table.createRectRgn(0, 0, 6, 2);
  RegionTable::Handle run = table.createRectRgn(0, 0, 4, 2);
  RegionTable::Handle notch = table.createRectRgn(1, 0, 2, 1);
  table.combineRgnDiff(run, notch);
  table.deleteObject(notch);
  table.combineRgnDiff(working, run);
  table.deleteObject(run);
  // The run lacks pixel (1, 0), so that pixel survives in working beside columns 4 and 5. Rows 0
  // and 1 then differ, which keeps columns 4 and 5 as two rectangles.
  EXPECT_EQ(table.take(working).rectangles(),
            (std::vector<Rect>{{1, 0, 2, 1}, {4, 0, 6, 1}, {4, 1, 6, 2}}));

  RegionTable::Handle base = table.createRectRgn(0, 0, 3, 1);
  RegionTable::Handle again = table.createRectRgn(0, 0, 2, 1);
  table.combineRgnDiff(base, again);
  table.deleteObject(again);
  // This region is made after a deletion and is not cut, so a stale cut state would surface when
  // it is taken.
  RegionTable::Handle last = table.createRectRgn(5, 5, 7, 6);
  EXPECT_EQ(table.take(last), Region::rectangle(5, 5, 7, 6));
  EXPECT_EQ(table.take(base), Region::rectangle(2, 0, 3, 1));
}

// Copies of a handle are the same handle: once something is cut from its region, every copy sees
// the region as it is now.
TEST(RegionTableTest, EveryCopyOfAHandleSeesItsRegionAsItIsNow) {
  RegionTable table;
  RegionTable::Handle working = table.createRectRgn(0, 0, 8, 1);
  RegionTable::Handle run = table.createRectRgn(2, 0, 6, 1);
  // The copy is made before the notch is cut, while the region is still a plain rectangle.
  const RegionTable::Handle copy = run;
  RegionTable::Handle notch = table.createRectRgn(3, 0, 5, 1);
  table.combineRgnDiff(run, notch);
  table.deleteObject(notch);

  table.combineRgnDiff(working, copy);
  // Pixels 3 and 4 remain because the copy sees the notch; a copy still standing for the full run
  // 2 to 6 would leave only 0 to 2 and 6 to 8.
  EXPECT_EQ(table.take(working).rectangles(),
            (std::vector<Rect>{{0, 0, 2, 1}, {3, 0, 5, 1}, {6, 0, 8, 1}}));
  EXPECT_EQ(table.take(copy).rectangles(), (std::vector<Rect>{{2, 0, 3, 1}, {5, 0, 6, 1}}));
}

// A row cutter changes the handle's own region, whether the handle is still a rectangle or already
// cut, and whichever slot it has; the calls go on from where the cutter left it.
TEST(RegionTableTest, ARowCutterCutsTheRegionOfItsHandle) {
  RegionTable table;
  RegionTable::Handle working = table.createRectRgn(0, 0, 10, 3);
  RowCutter first = table.rowCutter(working, 0);
  first.cut(2, 4);
  first.cut(6, 7);
  // The cutter is closed before the table works on this handle again, so the next combineRgnDiff
  // meets a finished row.
  first.close();
  RegionTable::Handle run = table.createRectRgn(1, 1, 3, 2);
  table.combineRgnDiff(working, run);
  table.deleteObject(run);
  // Row 1 already has the gap 1 to 3 from the run above; the cutter must keep it and add 5 to 9,
  // leaving 0 to 1, 3 to 5 and 9 to 10.
  RowCutter second = table.rowCutter(working, 1);
  second.cut(5, 9);
  second.close();
  EXPECT_EQ(table.take(working).rectangles(), (std::vector<Rect>{{0, 0, 2, 1},
                                                                 {4, 0, 6, 1},
                                                                 {7, 0, 10, 1},
                                                                 {0, 1, 1, 2},
                                                                 {3, 1, 5, 2},
                                                                 {9, 1, 10, 2},
                                                                 {0, 2, 10, 3}}));

  RegionTable::Handle base = table.createRectRgn(0, 0, 8, 1);
  RegionTable::Handle outside = table.createRectRgn(0, 0, 6, 1);  // a second slot
  const RegionTable::Handle copy = outside;
  RowCutter notches = table.rowCutter(outside, 0);
  notches.cut(1, 2);
  notches.cut(3, 4);
  notches.close();
  // The copy predates the notches, so columns 1 and 3 stay in base only if the cutter changed the
  // region shared by both handles.
  table.combineRgnDiff(base, copy);
  table.deleteObject(outside);
  EXPECT_EQ(table.take(base).rectangles(),
            (std::vector<Rect>{{1, 0, 2, 1}, {3, 0, 4, 1}, {6, 0, 8, 1}}));
}

}  // namespace
}  // namespace lightstring
