// Tests of BuildShapeRegion on small pictures: the reads, the key runs cut out and the result.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "MemoryShapes.h"
#include "RecordingPictureAccess.h"
#include "RecordingRegionOps.h"
#include "ShapePrinters.h"
#include "TextPicture.h"
#include "shape/BuildShapeRegion.h"
#include "shape/ColorRef.h"
#include "shape/PixelGrid.h"
#include "shape/Region.h"

namespace lightstring::test {
namespace {

// Checks BuildShapeRegion on pictures small enough to state the pixels read and the rectangles
// cut. RecordedBuild joins a picture fake and a region fake to one journal, so the order of calls
// across both can be compared. Hand-written cases give exact reads and rectangles; random pictures
// are compared with expectedReads and keyRuns, which work out the same answers pixel by pixel from
// the grid. The last tests cover exact colour matching and two failures, an unreadable header and
// a missing scratch surface.
constexpr std::int32_t kColorKey = static_cast<std::int32_t>(kKey);

// The region holds exactly the picture's non-key pixels, and nothing around the picture.
void expectNonKeyPixels(const Region& region, const PixelGrid& grid, ColorRef key) {
  std::int64_t nonKey = 0;
  for (std::int32_t y = -2; y < grid.height() + 2; ++y) {
    for (std::int32_t x = -2; x < grid.width() + 3; ++x) {
      const bool inside = x >= 0 && y >= 0 && x < grid.width() && y < grid.height();
      // The inside test is needed: outside, the grid answers kColorInvalid, which differs from an
      // ordinary key and would count as a pixel of the region.
      const bool expected = inside && grid.pixel(x, y) != key;
      nonKey += expected ? 1 : 0;
      EXPECT_EQ(region.contains(x, y), expected) << "at (" << x << ", " << y << ")";
    }
  }
  // The loops ask only up to a small margin around the picture; the area also catches rectangles
  // further out.
  EXPECT_EQ(region.area(), nonKey);
}

// The maximal horizontal runs of key pixels, row by row, found pixel by pixel.
std::vector<Rect> keyRuns(const PixelGrid& grid, ColorRef key) {
  std::vector<Rect> runs;
  for (std::int32_t y = 0; y < grid.height(); ++y) {
    for (std::int32_t x = 0; x < grid.width(); ++x) {
      if (grid.pixel(x, y) != key) continue;
      // In the row #..#. the run starts at x = 1 and the scan stops at 3, giving {1, 0, 3, 1}. The
      // for loop then steps over pixel 3, which is known to be non-key, and finds the next run at
      // 4.
      const std::int32_t start = x;
      while (x < grid.width() && grid.pixel(x, y) == key) ++x;
      runs.push_back({start, y, x, y + 1});
    }
  }
  return runs;
}

// The reads a build makes, stated pixel by pixel: every pixel of the rows 0 to H once, the first
// pixel of a key run twice; then, after a row's last pixel, (W, y) alone when that pixel is a key
// pixel, otherwise (W, y), (W + 1, y) and (W + 1, y) again.
std::vector<Point> expectedReads(const PixelGrid& grid, ColorRef key) {
  std::vector<Point> reads;
  const std::int32_t width = grid.width();
  // Includes row H, where each pixel reads as kColorInvalid. For a key other than that, this row
  // takes W + 3 reads: 7 for a width of 4.
  for (std::int32_t y = 0; y <= grid.height(); ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      reads.push_back({x, y});
      const bool startsRun = grid.pixel(x, y) == key && (x == 0 || grid.pixel(x - 1, y) != key);
      if (startsRun) reads.push_back({x, y});
    }
    reads.push_back({width, y});
    // A row of width 0 has no last pixel and is treated as ending on non-key, so it reads (0, y),
    // (1, y) and (1, y).
    if (width == 0 || grid.pixel(width - 1, y) != key) {
      reads.push_back({width + 1, y});
      reads.push_back({width + 1, y});
    }
  }
  return reads;
}

// One build over the recording fakes.
struct RecordedBuild {
  explicit RecordedBuild(const PixelGrid& grid) : picture(grid, &journal), regions(&journal) {}

  std::optional<RecordingRegionOps::Handle> run(std::int32_t colorKey = kColorKey) {
    return BuildShapeRegion(picture, colorKey, regions);
  }

  // Must stay declared before the two fakes, which are given its address: members are built in
  // this order and destroyed in reverse.
  std::vector<std::string> journal;
  RecordingPictureAccess picture;
  RecordingRegionOps regions;
};

TEST(BuildShapeRegionTest, OneKeyPixelMakesTheseCallsInThisOrder) {
  const PixelGrid grid = textPicture({"."});
  RecordedBuild build(grid);

  const auto result = build.run();

  const std::vector<std::string> expected = {"createScratchSurface",
                                             "selectPicture",
                                             "readHeader",
                                             "createRectRgn(0,0,1,1)=1",  // the working region
                                             "getPixel(0,0)",
                                             "getPixel(0,0)",
                                             "getPixel(1,0)",
                                             "createRectRgn(0,0,1,1)=2",
                                             "combineRgnDiff(1,2)",
                                             "deleteObject(2)",
                                             "getPixel(0,1)",  // the row below the picture
                                             "getPixel(1,1)",
                                             "getPixel(2,1)",
                                             "getPixel(2,1)",
                                             "deleteScratchSurface"};
  EXPECT_EQ(build.journal, expected);
  ASSERT_TRUE(result.has_value());
  // Handle 1 is the working region, made first, so the build returns that region itself and not a
  // new one.
  EXPECT_EQ(*result, 1);
  EXPECT_TRUE(build.regions.region(*result).isEmpty());
}

TEST(BuildShapeRegionTest, SmallPictures) {
  const struct {
    const char* name;
    std::initializer_list<std::string_view> rows;
    std::vector<Point> reads;  // when empty, only readCount is checked
    // For 4 x 3 all key, each row takes 4 pixels, the repeated run start and (4, y), so 6 reads;
    // three rows and 7 for the row below make 25.
    std::size_t readCount;
    std::vector<Rect> runs;
    // Rows with the same spans are expected as one rectangle: ###. three times gives {0, 0, 3, 3},
    // not three strips.
    std::vector<Rect> remaining;
  } cases[] = {
      {"one key pixel",
       {"."},
       {{0, 0}, {0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 1}},
       7,
       {{0, 0, 1, 1}},
       {}},
      {"one non-key pixel",
       {"#"},
       {{0, 0}, {1, 0}, {2, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 1}},
       8,
       {},
       {{0, 0, 1, 1}}},
      {"all key", {"....", "....", "...."}, {}, 25, {{0, 0, 4, 1}, {0, 1, 4, 2}, {0, 2, 4, 3}}, {}},
      {"no key", {"####", "####", "####"}, {}, 28, {}, {{0, 0, 4, 3}}},
      {"key in the last column",
       {"###.", "###.", "###."},
       {},
       25,
       {{3, 0, 4, 1}, {3, 1, 4, 2}, {3, 2, 4, 3}},
       {{0, 0, 3, 3}}},
      {"key in the first column",
       {".###", ".###", ".###"},
       {},
       31,
       {{0, 0, 1, 1}, {0, 1, 1, 2}, {0, 2, 1, 3}},
       {{1, 0, 4, 3}}},
      {"alternating from a key pixel",
       {".#.#."},
       {{0, 0},
        {0, 0},
        {1, 0},
        {2, 0},
        {2, 0},
        {3, 0},
        {4, 0},
        {4, 0},
        {5, 0},
        {0, 1},
        {1, 1},
        {2, 1},
        {3, 1},
        {4, 1},
        {5, 1},
        {6, 1},
        {6, 1}},
       17,
       {{0, 0, 1, 1}, {2, 0, 3, 1}, {4, 0, 5, 1}},
       {{1, 0, 2, 1}, {3, 0, 4, 1}}},
      {"runs of several pixels in rows of their own",
       {"#..#.", "....#", "#.#.#"},
       {},
       35,
       {{1, 0, 3, 1}, {4, 0, 5, 1}, {0, 1, 4, 2}, {1, 2, 2, 3}, {3, 2, 4, 3}},
       {{0, 0, 1, 1}, {3, 0, 4, 1}, {4, 1, 5, 2}, {0, 2, 1, 3}, {2, 2, 3, 3}, {4, 2, 5, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelGrid grid = textPicture(c.rows);
    RecordedBuild build(grid);

    const auto result = build.run();

    if (!c.reads.empty()) {
      EXPECT_EQ(build.picture.reads(), c.reads);
    }
    EXPECT_EQ(build.picture.reads().size(), c.readCount);
    EXPECT_EQ(build.regions.workingRectangle(), (Rect{0, 0, grid.width(), grid.height()}));
    EXPECT_EQ(build.regions.runs(), c.runs);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(build.regions.region(*result).rectangles(), c.remaining);
  }
}

TEST(BuildShapeRegionTest, RandomPicturesReadInOrderAndCutEveryKeyRun) {
  // The fixed seed gives the same pictures on each run, so a failure at a given picture number can
  // be repeated.
  std::mt19937 random(20241);
  for (int picture = 0; picture < 300; ++picture) {
    // Widths 0 to 8 and heights 0 to 5 take in empty pictures.
    const auto width = static_cast<std::int32_t>(random() % 9);
    const auto height = static_cast<std::int32_t>(random() % 6);
    // From 0 to 100, so that pictures without key pixels and pictures of nothing else can occur:
    // random() % 100 is never below 0 and always below 100.
    const auto keyPercent = static_cast<std::uint32_t>(random() % 101);
    PixelGrid grid(width, height, kNonKey);
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        if (random() % 100 < keyPercent) grid.setPixel(x, y, kKey);
      }
    }
    SCOPED_TRACE(::testing::Message() << "picture " << picture << ", " << width << " x " << height);
    RecordedBuild build(grid);

    const auto result = build.run();

    EXPECT_EQ(build.picture.reads(), expectedReads(grid, kKey));
    EXPECT_EQ(build.regions.runs(), keyRuns(grid, kKey));
    EXPECT_FALSE(build.picture.surfaceLive());
    EXPECT_EQ(build.regions.liveCount(), 1u) << "only the result may be left";
    ASSERT_TRUE(result.has_value());
    expectNonKeyPixels(build.regions.region(*result), grid, kKey);
    // The same grid through PixelGridAccess and RegionOps must give an equal region, which ties
    // the recording fakes to the classes that work in memory.
    const std::optional<Region> inMemory = gridShape(grid, kColorKey);
    ASSERT_TRUE(inMemory.has_value());
    EXPECT_EQ(*inMemory, build.regions.region(*result));
  }
}

TEST(BuildShapeRegionTest, OnlyAnExactMatchOfAllThirtyTwoBitsIsKey) {
  const struct {
    const char* name;
    ColorRef key;
    ColorRef middle;
    std::vector<Rect> remaining;
  } cases[] = {
      {"red one below white", 0xFFFFFF, 0xFEFFFF, {{1, 0, 2, 1}}},
      {"green one below white", 0xFFFFFF, 0xFFFEFF, {{1, 0, 2, 1}}},
      {"blue one below white", 0xFFFFFF, 0xFFFFFE, {{1, 0, 2, 1}}},
      {"white with the top byte set", 0xFFFFFF, 0x01FFFFFF, {{1, 0, 2, 1}}},
      {"white itself", 0xFFFFFF, 0xFFFFFF, {}},
      {"white under a green key", 0x00FF00, 0xFFFFFF, {{1, 0, 2, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PixelGrid grid(3, 1, c.key);
    // Only the middle pixel can differ from the key. When it does, both neighbours are cut and {1,
    // 0, 2, 1} is left; when it matches, the whole row is one run and nothing is left.
    grid.setPixel(1, 0, c.middle);

    const std::optional<Region> region = gridShape(grid, static_cast<std::int32_t>(c.key));

    ASSERT_TRUE(region.has_value());
    EXPECT_EQ(region->rectangles(), c.remaining);
  }
}

TEST(BuildShapeRegionTest, UnreadableHeaderGivesAValidEmptyRegion) {
  const PixelGrid grid = textPicture({"###", "###"});
  RecordedBuild build(grid);
  build.picture.failHeader();

  const auto result = build.run();

  // The picture is built as 0 x 0, so row 0 is already the row below it and gives (0, 0), (1, 0)
  // and (1, 0).
  EXPECT_EQ(build.picture.reads(), (std::vector<Point>{{0, 0}, {1, 0}, {1, 0}}));
  EXPECT_EQ(build.regions.workingRectangle(), (Rect{0, 0, 0, 0}));
  EXPECT_TRUE(build.regions.runs().empty());
  EXPECT_FALSE(build.picture.surfaceLive());
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(build.regions.region(*result).isEmpty());
}

TEST(BuildShapeRegionTest, NoScratchSurfaceGivesNoResultAndDoesNothingElse) {
  const PixelGrid grid = textPicture({"#.#"});
  RecordedBuild build(grid);
  build.picture.failScratchSurface();

  const auto result = build.run();

  EXPECT_FALSE(result.has_value());
  // deleteScratchSurface must not be called either, as no surface was made.
  EXPECT_EQ(build.journal, std::vector<std::string>{"createScratchSurface"});
}

}  // namespace
}  // namespace lightstring::test
