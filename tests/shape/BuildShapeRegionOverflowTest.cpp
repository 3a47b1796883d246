// Tests of BuildShapeRegion at the limits of its 16-bit counters, on pictures too large to store.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "RecordingPictureAccess.h"
#include "ShapePrinters.h"
#include "TextPicture.h"
#include "runtime/RuntimeError.h"
#include "shape/BuildShapeRegion.h"
#include "shape/ColorRef.h"
#include "shape/PictureHeader.h"
#include "shape/Rect.h"
#include "shape/RegionOps.h"

namespace lightstring::test {
namespace {

// Drives BuildShapeRegion to the point where a counter would pass 32767, and to the largest
// pictures that still build. ComputedPicture answers pixel reads from a rule and CountingRegionOps
// only counts the region calls, so tens of thousands of rows or columns need no stored picture or
// region list. After an overflow the tests compare runs and the last point read or the last run
// with exact numbers, and check that the regions were given back. The largest pictures use
// RegionOps, so that the result can be compared pixel by pixel.
constexpr std::int32_t kColorKey = static_cast<std::int32_t>(kKey);

using PixelRule = ColorRef (*)(std::int32_t x, std::int32_t y);

ColorRef allKey(std::int32_t, std::int32_t) { return kKey; }
ColorRef noKey(std::int32_t, std::int32_t) { return kNonKey; }
// Row 0 ends on a key pixel, every later row on a non-key pixel.
ColorRef keyRowThenNonKey(std::int32_t, std::int32_t y) { return y == 0 ? kKey : kNonKey; }
// Runs of 3 key and 3 non-key pixels, shifted by one from row to row, so that rows end on key and
// on non-key pixels alike.
ColorRef shiftedStripes(std::int32_t x, std::int32_t y) {
  // At y = 0 the sums 0 to 2 give key and 3 to 5 non-key. At y = 1 the row starts at sum 1, so
  // only x = 0 and 1 are key before the change.
  return (x + y) / 3 % 2 == 0 ? kKey : kNonKey;
}

// A picture whose pixels come from a rule instead of memory. It counts its reads and remembers the
// last and the rightmost one.
class ComputedPicture {
 public:
  ComputedPicture(std::int32_t width, std::int32_t height, PixelRule rule)
      : width_(width), height_(height), rule_(rule) {}

  bool createScratchSurface() {
    surfaceLive_ = true;
    return true;
  }
  void selectPicture() {}
  PictureHeader readHeader() const { return {width_, height_}; }
  ColorRef getPixel(std::int32_t x, std::int32_t y) {
    ++reads_;
    lastRead_ = {x, y};
    if (x > rightmostRead_) rightmostRead_ = x;
    // The build reads past the right and bottom edges, where the rule must not be asked: allKey
    // would answer key there and lengthen the run.
    const bool inside = x >= 0 && y >= 0 && x < width_ && y < height_;
    return inside ? rule_(x, y) : kColorInvalid;
  }
  void deleteScratchSurface() { surfaceLive_ = false; }

  // Asks the rule without counting, so a test can compare pixels after a build and leave the
  // recorded reads as they were. It has no bounds check.
  ColorRef pixel(std::int32_t x, std::int32_t y) const { return rule_(x, y); }
  std::int64_t reads() const { return reads_; }
  Point lastRead() const { return lastRead_; }
  std::int32_t rightmostRead() const { return rightmostRead_; }
  bool surfaceLive() const { return surfaceLive_; }

 private:
  std::int32_t width_;
  std::int32_t height_;
  PixelRule rule_;
  std::int64_t reads_ = 0;
  // (-1, -1) means that no pixel was read, which the cases that fail while converting the size
  // expect.
  Point lastRead_{-1, -1};
  std::int32_t rightmostRead_ = -1;
  bool surfaceLive_ = false;
};

// Region operations that only count, in constant memory however many runs there are. Checks that
// every run is subtracted from the working region and deleted.
class CountingRegionOps {
 public:
  using Handle = int;

  Handle createRectRgn(std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom) {
    ++live_;
    // The first region made is taken as the working one and does not touch lastRun_. Later ones
    // share one handle value, as only their count matters.
    if (created_++ == 0) return kWorking;
    lastRun_ = {left, top, right, bottom};
    return kRun;
  }
  void combineRgnDiff(Handle& working, const Handle& run) {
    EXPECT_EQ(working, kWorking);
    EXPECT_EQ(run, kRun);
    ++combined_;
  }
  void deleteObject(Handle&) { --live_; }

  // Leaves out the working region; a build that fails before making it gives 0, not -1.
  std::int64_t runs() const { return created_ == 0 ? 0 : created_ - 1; }
  std::int64_t combined() const { return combined_; }
  std::int64_t live() const { return live_; }
  Rect lastRun() const { return lastRun_; }

 private:
  static constexpr Handle kWorking = 1;
  static constexpr Handle kRun = 2;

  std::int64_t created_ = 0;
  std::int64_t combined_ = 0;
  std::int64_t live_ = 0;
  Rect lastRun_;
};

TEST(BuildShapeRegionOverflowTest, StopsWhereACounterLeavesSixteenBits) {
  const struct {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    PixelRule rule;
    // For width 32767, all key, x = 0 is read twice and 1 to 32767 once, so 32769 reads. The run
    // is cut with right edge 32767, and the step to 32768 overflows. For height 32767, each row
    // takes 3 reads and the row below 4.
    std::int64_t reads;
    std::int64_t runs;
    Point lastRead;
  } cases[] = {
      {"height 32768: at the height's conversion", 1, 32768, allKey, 0, 0, {-1, -1}},
      {"width 32768: at the width's conversion in row 0", 32768, 2, allKey, 0, 0, {-1, -1}},
      {"width 32767 ending on a key pixel: in row 0", 32767, 2, allKey, 32769, 1, {32767, 0}},
      {"width 32767 ending on a non-key pixel: in row 0", 32767, 2, noKey, 32768, 0, {32767, 0}},
      {"width 32766: in the first row ending on a non-key pixel",
       32766,
       3,
       keyRowThenNonKey,
       32768 + 32769,
       1,
       {32767, 1}},
      {"width 32766, every row ending on a key pixel: in the row below",
       32766,
       2,
       allKey,
       2 * 32768 + 32769,
       2,
       {32767, 2}},
      {"height 32767: after the row below, every run cut",
       1,
       32767,
       allKey,
       32767 * 3 + 4,
       32767,
       {2, 32767}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComputedPicture picture(c.width, c.height, c.rule);
    CountingRegionOps regions;

    try {
      BuildShapeRegion(picture, kColorKey, regions);
      ADD_FAILURE() << "no overflow";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.number(), RuntimeError::Overflow);
    }

    EXPECT_EQ(picture.reads(), c.reads);
    EXPECT_EQ(picture.lastRead(), c.lastRead);
    EXPECT_EQ(regions.runs(), c.runs);
    EXPECT_EQ(regions.combined(), c.runs);
    EXPECT_FALSE(picture.surfaceLive()) << "scratch surface left behind";
    // An overflow leaves no result to hand over, so the working region must be deleted along with
    // the runs.
    EXPECT_EQ(regions.live(), 0) << "region left behind";
  }
}

TEST(BuildShapeRegionOverflowTest, TheLastRunBeforeAnOverflowIsCutOut) {
  ComputedPicture picture(1, 32767, allKey);
  CountingRegionOps regions;

  EXPECT_THROW(BuildShapeRegion(picture, kColorKey, regions), RuntimeError);

  // Row 32766 is the last, and its bottom edge of 32767 is the largest value a signed 16-bit
  // counter holds, so the run is still cut.
  EXPECT_EQ(regions.lastRun(), (Rect{0, 32766, 1, 32767}));
}

TEST(BuildShapeRegionOverflowTest, TheBottomEdgeOfARunInTheLastRowOverflows) {
  // Only a key of 0xFFFFFFFF finds a key run in the row below the picture: the points outside.
  ComputedPicture picture(1, 32767, noKey);
  CountingRegionOps regions;
  const std::int32_t invalidKey = static_cast<std::int32_t>(kColorInvalid);

  EXPECT_THROW(BuildShapeRegion(picture, invalidKey, regions), RuntimeError);

  EXPECT_EQ(regions.runs(), 32767) << "one run outside the picture in each row above the last";
  EXPECT_EQ(regions.lastRun(), (Rect{1, 32766, 2, 32767}));
  // Row 32767 lies below the picture, so its points match the key, but a run there needs the
  // bottom edge 32768. The build fails after scanning it and before making a rectangle.
  EXPECT_EQ(picture.lastRead(), (Point{2, 32767}));
  EXPECT_EQ(regions.live(), 0);
}

TEST(BuildShapeRegionOverflowTest, TheLargestPicturesBuild) {
  const struct {
    const char* name;
    std::int32_t width;
    std::int32_t height;
  } cases[] = {
      {"32765 wide", 32765, 4},
      {"32766 high", 4, 32766},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComputedPicture picture(c.width, c.height, shiftedStripes);
    RegionOps regions;

    const std::optional<Region> result = BuildShapeRegion(picture, kColorKey, regions);

    ASSERT_TRUE(result.has_value());
    const Region& region = *result;
    std::int64_t nonKey = 0;
    for (std::int32_t y = 0; y < c.height; ++y) {
      for (std::int32_t x = 0; x < c.width; ++x) {
        const bool expected = picture.pixel(x, y) != kKey;
        nonKey += expected ? 1 : 0;
        if (region.contains(x, y) != expected) {
          ADD_FAILURE() << "wrong pixel at (" << x << ", " << y << ")";
          // Leaves only the x loop, so a bad row is reported once, and nonKey lacks the rest of
          // that row.
          break;
        }
      }
    }
    EXPECT_EQ(region.area(), nonKey);
    // Holds because the stripes put a non-key pixel on each edge, such as (3, 0) on the top and
    // (0, 3) on the left.
    EXPECT_EQ(region.boundingRect(), (Rect{0, 0, c.width, c.height}));
    // At 32765 wide this is 32766, and one step further is 32767, which still fits; one more
    // column would overflow.
    EXPECT_EQ(picture.rightmostRead(), c.width + 1);
    EXPECT_EQ(picture.lastRead().y, c.height) << "the row below the picture is read last";
    EXPECT_FALSE(picture.surfaceLive());
  }
}

}  // namespace
}  // namespace lightstring::test
