// Tests of Region: rectangles, cuts in any order against a pixel-by-pixel set, and its rectangles.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "ShapePrinters.h"
#include "shape/Rect.h"
#include "shape/Region.h"

namespace lightstring {
namespace {

// A set of pixels kept pixel by pixel over a small square, the model a Region must follow.
class PixelSet {
 public:
  // The model spans columns and rows -4 to 19, a margin around the regions compared with it. A
  // region's start must fit inside, since pixels beyond the square are not modelled.
  static constexpr std::int32_t kMin = -4;
  static constexpr std::int32_t kMax = 20;  // exclusive

  explicit PixelSet(const Rect& rect) {
    for (std::int32_t y = kMin; y < kMax; ++y) {
      for (std::int32_t x = kMin; x < kMax; ++x) {
        // Edges are half-open, so an empty or inverted rectangle sets no pixel: with left 3 and
        // right 1, no x passes both tests.
        at(x, y) = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
      }
    }
  }

  void subtract(const Rect& cut) {
    for (std::int32_t y = kMin; y < kMax; ++y) {
      for (std::int32_t x = kMin; x < kMax; ++x) {
        // Only comparisons touch the cut's edges, so a cut from -70000 to 2 needs no clipping and
        // its part outside the square has no effect.
        if (x >= cut.left && x < cut.right && y >= cut.top && y < cut.bottom) at(x, y) = false;
      }
    }
  }

  bool contains(std::int32_t x, std::int32_t y) const {
    // Rows lie one after another, 24 pixels each: (0, 0) is at 4 * 24 + 4 = 100. There is no range
    // check, so callers must keep x and y from kMin to kMax - 1.
    return pixels_[static_cast<std::size_t>((y - kMin) * kSide + (x - kMin))];
  }

 private:
  static constexpr std::int32_t kSide = kMax - kMin;
  // std::vector<bool> packs its elements, so a writable element is a proxy object and cannot be
  // returned as bool&.
  std::vector<bool>::reference at(std::int32_t x, std::int32_t y) {
    return pixels_[static_cast<std::size_t>((y - kMin) * kSide + (x - kMin))];
  }
  // The 576 pixels exist, all false, before the constructor's body runs, which lets that body
  // write through at() straight away.
  std::vector<bool> pixels_ = std::vector<bool>(kSide * kSide);
};

// The region holds the model's pixels, and its rectangles are y-x banded, never overlap and cover
// exactly those pixels; its bounding rectangle is the tightest one.
void expectSamePixels(const Region& region, const PixelSet& model) {
  std::int64_t count = 0;
  // The bounds start inverted so that the first pixel found replaces all four edges: pixel (2, 3)
  // gives {2, 3, 3, 4}. With no pixel they stay inverted, which is why an empty model is compared
  // with Rect{} instead.
  Rect bounds{PixelSet::kMax, PixelSet::kMax, PixelSet::kMin, PixelSet::kMin};
  for (std::int32_t y = PixelSet::kMin; y < PixelSet::kMax; ++y) {
    for (std::int32_t x = PixelSet::kMin; x < PixelSet::kMax; ++x) {
      // A mismatch ends this helper at the first wrong pixel, but not the test that called it; a
      // caller with a long loop has to look at HasFatalFailure itself.
      ASSERT_EQ(region.contains(x, y), model.contains(x, y)) << "at (" << x << ", " << y << ")";
      if (!model.contains(x, y)) continue;
      ++count;
      bounds = {std::min(bounds.left, x), std::min(bounds.top, y), std::max(bounds.right, x + 1),
                std::max(bounds.bottom, y + 1)};
    }
  }
  EXPECT_EQ(region.area(), count);
  EXPECT_EQ(region.isEmpty(), count == 0);
  EXPECT_EQ(region.boundingRect(), count == 0 ? Rect{} : bounds);

  const std::vector<Rect> rects = region.rectangles();
  std::int64_t covered = 0;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const Rect& r = rects[i];
    EXPECT_FALSE(r.isEmpty());
    covered += std::int64_t{r.right - r.left} * (r.bottom - r.top);
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
      for (std::int32_t x = r.left; x < r.right; ++x) EXPECT_TRUE(model.contains(x, y));
    }
    if (i == 0) continue;
    const Rect& previous = rects[i - 1];
    const bool sameBand = previous.top == r.top && previous.bottom == r.bottom;
    // Within a band the comparison is strict, so touching rectangles such as 0 to 2 and 2 to 4
    // fail: they should have been one. Bands may touch, hence <= there. Two rectangles with the
    // same top but different bottoms satisfy neither side.
    EXPECT_TRUE((sameBand && previous.right < r.left) || previous.bottom <= r.top)
        << "rectangle " << i << " breaks the y-x banded order";
  }
  // The order check rules out overlaps and the loop above finds pixels outside the model, so with
  // both passing, an equal total means that no pixel was missed.
  EXPECT_EQ(covered, count) << "rectangles overlap or miss pixels";
}

TEST(RegionTest, EmptyAndInvertedRectanglesGiveTheEmptyRegion) {
  // In order: no width, no height, left past right, and top past bottom.
  const Rect cases[] = {{0, 0, 0, 5}, {0, 0, 5, 0}, {3, 0, 1, 5}, {0, 4, 5, 2}};
  for (const Rect& rect : cases) {
    SCOPED_TRACE(::testing::PrintToString(rect));
    const Region region = Region::rectangle(rect.left, rect.top, rect.right, rect.bottom);
    EXPECT_TRUE(region.isEmpty());
    EXPECT_EQ(region.area(), 0);
    EXPECT_TRUE(region.rectangles().empty());
    EXPECT_EQ(region.boundingRect(), Rect{});
    EXPECT_EQ(region, Region());
  }
}

TEST(RegionTest, AreaOfAVeryWideRectangleDoesNotOverflow) {
  constexpr std::int32_t kLow = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kHigh = std::numeric_limits<std::int32_t>::max();
  const Region region = Region::rectangle(kLow, 0, kHigh, 3);
  // The width is 4294967295, too large for 32 bits, so kHigh is widened before the subtraction.
  // The expected area is 12884901885.
  EXPECT_EQ(region.area(), (std::int64_t{kHigh} - kLow) * 3);
  EXPECT_TRUE(region.contains(kLow, 2));
  // The right edge is exclusive, so even at the largest value the last column held is kHigh - 1.
  EXPECT_FALSE(region.contains(kHigh, 2));
}

TEST(RegionTest, Cuts) {
  // The remaining rectangles are compared as an exact list, which pins down their order and the
  // merging of equal bands as well as the pixels. In the case with bands of different heights,
  // cutting rows 1 and 3 leaves bands 0 to 1, 2 to 3 and 4 to 6, and the tall cut through columns
  // 2 and 3 splits each in two, giving six rectangles.
  const struct {
    const char* name;
    Rect start;
    std::vector<Rect> cuts;
    std::vector<Rect> remaining;
  } cases[] = {
      {"a hole in the middle leaves a ring",
       {0, 0, 5, 5},
       {{1, 1, 4, 4}},
       {{0, 0, 5, 1}, {0, 1, 1, 4}, {4, 1, 5, 4}, {0, 4, 5, 5}}},
      {"a cut over everything leaves nothing", {0, 0, 3, 3}, {{-1, -1, 9, 9}}, {}},
      {"a cut beside the region changes nothing",
       {0, 0, 3, 3},
       {{3, 0, 6, 3}, {0, 3, 3, 5}},
       {{0, 0, 3, 3}}},
      {"empty and inverted cuts change nothing",
       {0, 0, 3, 3},
       {{1, 1, 1, 3}, {2, 2, 1, 1}},
       {{0, 0, 3, 3}}},
      {"a cut across the left edge", {0, 0, 4, 2}, {{-2, 0, 1, 1}}, {{1, 0, 4, 1}, {0, 1, 4, 2}}},
      {"the same columns cut in every row make one band",
       {0, 0, 4, 3},
       {{1, 0, 2, 1}, {1, 1, 2, 2}, {1, 2, 2, 3}},
       {{0, 0, 1, 3}, {2, 0, 4, 3}}},
      {"a wide cut takes several spans and trims two",
       {0, 0, 10, 1},
       {{2, 0, 3, 1}, {5, 0, 6, 1}, {1, 0, 7, 1}},
       {{0, 0, 1, 1}, {7, 0, 10, 1}}},
      {"a tall cut across bands of different heights",
       {0, 0, 6, 6},
       {{0, 1, 6, 2}, {0, 3, 6, 4}, {2, 0, 4, 6}},
       {{0, 0, 2, 1}, {4, 0, 6, 1}, {0, 2, 2, 3}, {4, 2, 6, 3}, {0, 4, 2, 6}, {4, 4, 6, 6}}},
      {"a cut filling the gap between two others joins the bands",
       {0, 0, 3, 3},
       {{0, 1, 1, 2}, {2, 1, 3, 2}, {1, 1, 2, 2}},
       {{0, 0, 3, 1}, {0, 2, 3, 3}}},
      {"a second cut in a row reaching back over an earlier span",
       {0, 0, 9, 3},
       {{3, 1, 5, 2}, {2, 1, 6, 2}},
       {{0, 0, 9, 1}, {0, 1, 2, 2}, {6, 1, 9, 2}, {0, 2, 9, 3}}},
      {"cuts from the bottom up",
       {0, 0, 3, 3},
       {{0, 2, 1, 3}, {0, 1, 1, 2}, {0, 0, 1, 1}},
       {{1, 0, 3, 3}}},
      {"cuts with edges far outside the region",
       {0, 0, 4, 2},
       {{-70000, 0, 2, 1}, {3, 1, 70000, 2}},
       {{2, 0, 4, 1}, {0, 1, 3, 2}}},
  };
  // Each case also runs moved right to the largest 16-bit edges, left past the smallest, and far
  // beyond them: a region holds any 32-bit edges.
  const std::int32_t shifts[] = {0, 32757, -32768, 100000};
  // Only the columns move; the rows stay as they are. The widest start, 10 columns, ends exactly
  // at 32767 when moved by 32757.
  const auto moved = [](Rect rect, std::int32_t by) {
    rect.left += by;
    rect.right += by;
    return rect;
  };
  for (const auto& c : cases) {
    for (const std::int32_t shift : shifts) {
      SCOPED_TRACE(::testing::Message() << c.name << ", moved by " << shift);
      const Rect start = moved(c.start, shift);
      Region region = Region::rectangle(start.left, start.top, start.right, start.bottom);
      // The model keeps the unmoved coordinates, because a shifted region would fall outside its
      // square. It is therefore compared only for shift 0; the other shifts rely on the moved
      // list.
      PixelSet model(c.start);
      for (const Rect& cut : c.cuts) {
        region.subtract(moved(cut, shift));
        model.subtract(cut);
      }
      std::vector<Rect> remaining;
      for (const Rect& rect : c.remaining) remaining.push_back(moved(rect, shift));
      EXPECT_EQ(region.rectangles(), remaining);
      if (shift == 0) expectSamePixels(region, model);
    }
  }
}

Rect randomRect(std::mt19937& random) {
  // The cast comes before the subtraction because the generator's values are unsigned: 0 - 3 would
  // wrap round instead of giving -3. The result is -3 to 18.
  const auto coordinate = [&random] { return static_cast<std::int32_t>(random() % 22) - 3; };
  const std::int32_t left = coordinate();
  const std::int32_t top = coordinate();
  // Mostly small cuts, many one row high, some long or tall ones, and now and then an empty or
  // inverted one.
  const auto extent = [&random] { return static_cast<std::int32_t>(random() % 9) - 1; };
  const std::int32_t right = left + extent();
  // Half the rectangles are one row high; the others draw a height from -1 to 7. An edge can reach
  // 25, past the model's square, which does no harm as the regions start inside it.
  return {left, top, right, top + (random() % 2 == 0 ? 1 : extent())};
}

TEST(RegionTest, CutsInAnyOrderMatchAPixelByPixelSet) {
  // The seed is fixed and the draws use % rather than a library distribution, so the same cuts
  // come up on each run and a reported trial can be repeated.
  std::mt19937 random(7);
  for (int trial = 0; trial < 200; ++trial) {
    // Left and top are 0 to 3, right and bottom 4 to 15, so the start is not empty and fits the
    // model. A braced list is evaluated left to right, which keeps the order of the draws fixed.
    const Rect start{
        static_cast<std::int32_t>(random() % 4), static_cast<std::int32_t>(random() % 4),
        4 + static_cast<std::int32_t>(random() % 12), 4 + static_cast<std::int32_t>(random() % 12)};
    Region region = Region::rectangle(start.left, start.top, start.right, start.bottom);
    PixelSet model(start);
    const int cuts = static_cast<int>(random() % 40);
    for (int i = 0; i < cuts; ++i) {
      const Rect cut = randomRect(random);
      SCOPED_TRACE(::testing::Message()
                   << "trial " << trial << ", cut " << i << " " << ::testing::PrintToString(cut));
      region.subtract(cut);
      model.subtract(cut);
      // Comparing after every cut makes the trace name the first cut that went wrong, not a later
      // one that merely shows the damage.
      expectSamePixels(region, model);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(RegionTest, RowByRowCutsMatchAPixelByPixelSet) {
  // Rows cut from the top down, as the builder does: some rows left to right with gaps between the
  // cuts, the others with cuts in any order that may overlap.
  std::mt19937 random(11);
  for (int trial = 0; trial < 200; ++trial) {
    const Rect start{0, 0, 1 + static_cast<std::int32_t>(random() % 16),
                     1 + static_cast<std::int32_t>(random() % 16)};
    Region region = Region::rectangle(start.left, start.top, start.right, start.bottom);
    PixelSet model(start);
    // The parameters run left, row, right, unlike Rect's order, and the cut is one row high. Both
    // sides get it here so that they cannot drift apart.
    const auto cut = [&](std::int32_t left, std::int32_t y, std::int32_t right) {
      region.subtract(Rect{left, y, right, y + 1});
      model.subtract(Rect{left, y, right, y + 1});
    };
    for (std::int32_t y = 0; y < start.bottom; ++y) {
      if (random() % 2 == 0) {
        for (std::int32_t x = static_cast<std::int32_t>(random() % 3); x < start.right;) {
          const std::int32_t end =
              std::min(start.right, x + 1 + static_cast<std::int32_t>(random() % 4));
          cut(x, y, end);
          // The next run starts at least one column past the end of this one, so the cuts do not
          // touch: after a run ending at 3, the next starts at 4, 5 or 6.
          x = end + 1 + static_cast<std::int32_t>(random() % 3);
        }
      } else {
        for (int i = static_cast<int>(random() % 6); i > 0; --i) {
          const auto left = static_cast<std::int32_t>(random() % 18) - 1;
          // The left edge is -1 to 16 and the width 0 to 5, so cuts may be empty, hang over an
          // edge or lie outside the region.
          cut(left, y, left + static_cast<std::int32_t>(random() % 6));
        }
      }
    }
    SCOPED_TRACE(::testing::Message() << "trial " << trial);
    expectSamePixels(region, model);
  }
}

// A region in the middle of a row's cuts, as the builder leaves it after every run, holds the rows
// below that row apart from the rest: copies, moves and subtraction must see them all the same.
TEST(RegionTest, ARowHalfCutIsCopiedMovedAndSubtractedWhole) {
  // Each call builds a fresh region and stops after the third cut in row 2, which leaves that row
  // as 0 to 1, 3 to 5, 6 to 8 and 10 to 12 with nothing cut below it.
  const auto halfCut = [] {
    Region region = Region::rectangle(0, 0, 12, 6);
    region.subtract(Rect{1, 2, 3, 3});
    region.subtract(Rect{5, 2, 6, 3});
    region.subtract(Rect{8, 2, 10, 3});
    return region;
  };
  PixelSet model(Rect{0, 0, 12, 6});
  for (const Rect& cut : {Rect{1, 2, 3, 3}, Rect{5, 2, 6, 3}, Rect{8, 2, 10, 3}}) {
    model.subtract(cut);
  }
  Region original = halfCut();
  expectSamePixels(original, model);

  Region copy(original);
  copy.subtract(Rect{0, 4, 12, 5});  // a cut in the rows below leaves the original as it was
  expectSamePixels(original, model);
  Region assigned;
  assigned = original;
  expectSamePixels(assigned, model);

  Region moved(std::move(original));
  expectSamePixels(moved, model);
  EXPECT_TRUE(original.isEmpty());      // NOLINT(bugprone-use-after-move): moving leaves it empty
  // Pixel (3, 2) was in the region before the move, so row state left behind in the source could
  // bring pixels back or be cut by mistake.
  original.subtract(Rect{3, 2, 4, 3});  // where the row was half cut
  EXPECT_TRUE(original.isEmpty());
  // The destination starts with pixels of its own, which the assignment has to replace rather than
  // add to.
  Region moveAssigned = Region::rectangle(0, 0, 3, 3);
  moveAssigned = std::move(moved);
  expectSamePixels(moveAssigned, model);
  EXPECT_TRUE(moved.isEmpty());  // NOLINT(bugprone-use-after-move)

  // The target sticks out by two columns on both sides, while the half-cut region reaches one row
  // above and below it. What remains is those side columns and, in row 2, the three gaps.
  Region target = Region::rectangle(-2, 1, 14, 5);
  PixelSet targetModel(Rect{-2, 1, 14, 5});
  for (const Rect& rect : halfCut().rectangles()) targetModel.subtract(rect);
  target.subtract(halfCut());
  expectSamePixels(target, targetModel);

  Region self = halfCut();
  self.subtract(self);
  EXPECT_TRUE(self.isEmpty());
  // A further cut checks that the region emptied by itself is still usable and does not regain the
  // rows below the half-cut one.
  self.subtract(Rect{0, 0, 1, 1});
  EXPECT_TRUE(self.isEmpty());
}

TEST(RegionTest, EqualityComparesPixelsNotBands) {
  Region cutRowByRow = Region::rectangle(0, 0, 4, 3);
  for (std::int32_t y = 0; y < 3; ++y) cutRowByRow.subtract(Rect{0, y, 2, y + 1});
  Region cutAtOnce = Region::rectangle(0, 0, 4, 3);
  cutAtOnce.subtract(Rect{0, 0, 2, 3});
  Region cutTwice = Region::rectangle(0, 0, 4, 3);
  cutTwice.subtract(Rect{0, 0, 2, 3});
  // This cut lies in row 3, just below the region, so it removes no pixel and must not affect
  // equality.
  cutTwice.subtract(Rect{2, 3, 4, 4});

  EXPECT_EQ(cutRowByRow, Region::rectangle(2, 0, 4, 3));
  EXPECT_EQ(cutAtOnce, cutRowByRow);
  EXPECT_EQ(cutTwice, cutAtOnce);
  // The unequal regions differ by one row, by one column, and by being empty.
  EXPECT_NE(cutAtOnce, Region::rectangle(2, 0, 4, 2));
  EXPECT_NE(cutAtOnce, Region::rectangle(1, 0, 4, 3));
  EXPECT_NE(cutAtOnce, Region());
}

TEST(RegionTest, SubtractingARegionTakesAllItsPixels) {
  Region ring = Region::rectangle(0, 0, 5, 5);
  ring.subtract(Rect{1, 1, 4, 4});
  Region region = Region::rectangle(-1, 2, 6, 3);
  PixelSet model(Rect{-1, 2, 6, 3});
  for (const Rect& rect : ring.rectangles()) model.subtract(rect);

  // In row 2 the ring holds only columns 0 and 4, so columns -1, 1 to 3 and 5 remain.
  region.subtract(ring);

  expectSamePixels(region, model);
  ring.subtract(ring);
  EXPECT_TRUE(ring.isEmpty());
}

TEST(RegionTest, AssignRectangleReplacesEverything) {
  Region region = Region::rectangle(0, 0, 6, 6);
  region.subtract(Rect{1, 1, 2, 5});
  region.subtract(Rect{3, 0, 4, 2});

  // The new rectangle reaches past the old right edge, to column 6, so merely trimming the old
  // region could not produce it.
  region.assignRectangle(2, 3, 7, 4);
  EXPECT_EQ(region.rectangles(), (std::vector<Rect>{{2, 3, 7, 4}}));
  // A rectangle without width must also clear what the region held before.
  region.assignRectangle(2, 3, 2, 4);
  EXPECT_TRUE(region.isEmpty());
}

}  // namespace
}  // namespace lightstring
