// Tests of the light-string pictures: colours, outline, bulbs, sockets, wire and clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "../shape/ShapePrinters.h"
#include "LightStringAnchors.h"
#include "assets/LightString.h"
#include "shape/Rect.h"

namespace lightstring {
namespace {

// The six colours as written out by hand, never the program's own constants: a wrong colour in the
// program fails every count and pixel below.
constexpr Rgb rgbOf(anchors::Colour colour) {
  // The anchors hold plain ints, and braces do not allow narrowing them to bytes without a cast.
  // Their values must lie in 0 to 255, or the cast would wrap them.
  return {static_cast<std::uint8_t>(colour.red), static_cast<std::uint8_t>(colour.green),
          static_cast<std::uint8_t>(colour.blue)};
}
constexpr Rgb kWhite = rgbOf(anchors::kWhite);
constexpr Rgb kNavy = rgbOf(anchors::kNavy);
constexpr Rgb kBlue = rgbOf(anchors::kBlue);
constexpr Rgb kGreen = rgbOf(anchors::kGreen);
constexpr Rgb kSilver = rgbOf(anchors::kSilver);
constexpr Rgb kBrightGreen = rgbOf(anchors::kBrightGreen);

// 850 * 36 = 30600 pixels, the sum that the colour counts must reach.
constexpr int kPixelCount = kLightStringWidth * kLightStringHeight;
// Bulbs are numbered from 1 in these tests, which leaves 0 free to mean no bulb.
constexpr int kEdgeBulb = 27;
// A whole bulb is its 126 body pixels and 12 silver ones. Over 26 whole bulbs that makes 312
// silver pixels, and the edge bulb's 3 bring the total to 315.
constexpr int kBulbPixels = 138;
constexpr int kBodyPixels = 126;

// The bulbs' anchors as the artwork is laid out: left column and top row of each outline box.
constexpr std::array<int, kBulbCount> kLeft{11,  43,  75,  107, 139, 171, 203, 235, 267,
                                            299, 331, 363, 395, 427, 459, 491, 523, 555,
                                            587, 621, 653, 685, 717, 750, 782, 816, 848};

// The string rises towards the right: bulbs 1 to 19 hang from row 10, bulbs 20 to 25 from row 9,
// and the last two from row 8.
int topOf(int bulb) { return bulb <= 19 ? 10 : bulb <= 25 ? 9 : 8; }
// The bulb must be 1 to kBulbCount; passing the 0 that bulbAt gives for no bulb would index
// outside the table.
int leftOf(int bulb) { return kLeft[static_cast<std::size_t>(bulb - 1)]; }

// The bulb whose 10 x 18 outline box holds (x, y), or 0.
int bulbAt(int x, int y) {
  // Anchors are at least 32 columns apart and a box is 10 wide, so no two boxes overlap and the
  // first match is the only one. The edge bulb's box reaches past the picture, which does no harm
  // as only the point is compared.
  for (int bulb = 1; bulb <= kBulbCount; ++bulb) {
    if (x >= leftOf(bulb) && x <= leftOf(bulb) + 9 && y >= topOf(bulb) && y <= topOf(bulb) + 17) {
      return bulb;
    }
  }
  return 0;
}

// The bulb whose socket columns (L + 1 to L + 8, above the bulb) hold (x, y), or 0. No wire step
// or crest enters those columns, so every green pixel there belongs to the socket.
int socketAt(int x, int y) {
  // For bulb 1 these are columns 12 to 19 and rows 0 to 9. Points at or below the bulb's top row
  // give 0 even in the same columns.
  for (int bulb = 1; bulb <= kBulbCount; ++bulb) {
    if (x >= leftOf(bulb) + 1 && x <= leftOf(bulb) + 8 && y < topOf(bulb)) return bulb;
  }
  return 0;
}

struct Pictures {
  Bitmap unlit = unlitPicture();
  Bitmap a = frameA();
  Bitmap b = frameB();
  Bitmap unlitAgain = unlitPicture();  // Picture3: the unlit picture once more
};

// The pictures are drawn once, on the first call, and shared by the tests; being const, they
// cannot be changed by one test for the next. The tables below may keep references into them,
// since they live until the program ends.
const Pictures& pictures() {
  static const Pictures drawn;
  return drawn;
}

// Bitmap's at throws outside the picture, so callers must pass a point inside it or check first.
bool isWhite(const Bitmap& picture, int x, int y) { return picture.at(x, y) == kWhite; }

int count(const Bitmap& picture, Rgb color) {
  int n = 0;
  for (const Rgb& pixel : picture.pixels()) n += pixel == color ? 1 : 0;
  return n;
}

// A piece of the picture as text, one line per row: '#' for a non-key pixel, '.' for the key.
std::string outlineOf(const Bitmap& picture, int left, int top, int width, int height) {
  // The piece must lie wholly inside the picture, as isWhite reads without clipping.
  std::string text;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) text += isWhite(picture, x, y) ? '.' : '#';
    text += '\n';
  }
  return text;
}

// Ends each row with a line break just as outlineOf does, so the two texts can be compared
// directly and a failure shows the rows one under another.
std::string joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + '\n';
  return text;
}

// The counts follow from the bulbs: 26 whole bodies of 126 and 16 pixels of the edge bulb make
// 3292 navy. A frame lights 13 bodies, which moves 13 * 126 = 1638 from navy to blue and leaves
// 1654. White, green, silver and the marks stay the same in all four pictures.
TEST(LightStringTest, EveryPictureHasTheColourCountsOfTheArtwork) {
  const struct {
    const char* name;
    const Bitmap& picture;
    int white, navy, blue, green, silver, markGreen;
  } cases[] = {
      {"unlit", pictures().unlit, 24364, 3292, 0, 2447, 315, 182},
      {"frame A", pictures().a, 24364, 1654, 1638, 2447, 315, 182},
      {"frame B", pictures().b, 24364, 1654, 1638, 2447, 315, 182},
      {"unlit once more", pictures().unlitAgain, 24364, 3292, 0, 2447, 315, 182},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.picture.width(), 850);
    ASSERT_EQ(c.picture.height(), 36);
    EXPECT_EQ(count(c.picture, kWhite), c.white);
    EXPECT_EQ(count(c.picture, kNavy), c.navy);
    EXPECT_EQ(count(c.picture, kBlue), c.blue);
    EXPECT_EQ(count(c.picture, kGreen), c.green);
    EXPECT_EQ(count(c.picture, kSilver), c.silver);
    EXPECT_EQ(count(c.picture, kBrightGreen), c.markGreen);
    // The six counts use up every pixel, so no seventh colour occurs.
    EXPECT_EQ(c.white + c.navy + c.blue + c.green + c.silver + c.markGreen, kPixelCount);
  }
}

// The counts above would not notice pixels that changed places; these fixed points tie colours to
// positions.
TEST(LightStringTest, LiteralPixelsHaveTheirColoursInEveryPicture) {
  for (const anchors::Pixel& pixel : anchors::kPixels) {
    SCOPED_TRACE(pixel.what);
    EXPECT_EQ(pictures().unlit.at(pixel.x, pixel.y), rgbOf(pixel.unlit));
    EXPECT_EQ(pictures().a.at(pixel.x, pixel.y), rgbOf(pixel.frameA));
    EXPECT_EQ(pictures().b.at(pixel.x, pixel.y), rgbOf(pixel.frameB));
    EXPECT_EQ(pictures().unlitAgain.at(pixel.x, pixel.y), rgbOf(pixel.unlit));
  }
}

// frmMain builds the window's shape from the unlit picture when it loads, and its timers then swap
// only the picture. A frame with another outline would be cut wrongly, so white must lie at the
// same places in all of them.
TEST(LightStringTest, AllPicturesShareOneOutline) {
  const Bitmap* const others[] = {&pictures().a, &pictures().b, &pictures().unlitAgain};
  // The outline holds 30600 - 24364 = 6236 pixels.
  EXPECT_EQ(kPixelCount - count(pictures().unlit, kWhite), 6236);
  for (const Bitmap* other : others) {
    for (int y = 0; y < kLightStringHeight; ++y) {
      for (int x = 0; x < kLightStringWidth; ++x) {
        ASSERT_EQ(isWhite(*other, x, y), isWhite(pictures().unlit, x, y)) << x << ", " << y;
      }
    }
  }
  EXPECT_EQ(pictures().unlitAgain, pictures().unlit);
}

// Compares a frame with the unlit picture and sorts the differing pixels by bulb. A difference may
// only be navy turned blue, so highlights, sockets and wire must not change.
TEST(LightStringTest, FramesLightOnlyTheBodiesOfTheirBulbs) {
  const struct {
    const char* name;
    const Bitmap& frame;
    int firstLitBulb;
  } cases[] = {
      {"frame A lights the odd bulbs", pictures().a, 1},
      {"frame B lights the even bulbs", pictures().b, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Slot 0 collects changes that bulbAt places in no bulb, and slots 1 to 27 belong to the
    // bulbs.
    std::array<int, kBulbCount + 1> changedPerBulb{};
    int changed = 0;
    for (int y = 0; y < kLightStringHeight; ++y) {
      for (int x = 0; x < kLightStringWidth; ++x) {
        if (c.frame.at(x, y) == pictures().unlit.at(x, y)) continue;
        ++changed;
        EXPECT_EQ(pictures().unlit.at(x, y), kNavy) << x << ", " << y;
        EXPECT_EQ(c.frame.at(x, y), kBlue) << x << ", " << y;
        ++changedPerBulb[static_cast<std::size_t>(bulbAt(x, y))];
      }
    }
    // 13 bulbs * 126 body pixels: frame A has the odd bulbs 1 to 25, frame B the even bulbs 2 to
    // 26.
    EXPECT_EQ(changed, 1638);
    EXPECT_EQ(changedPerBulb[0], 0) << "changed pixels outside every bulb";
    for (int bulb = 1; bulb <= kBulbCount; ++bulb) {
      // Bulb 27 is odd and would count as lit in frame A, so it is left out by name. For frame B,
      // bulb 1 gives -1 % 2 = -1, which is not 0 and so counts as unlit.
      const bool lit = bulb != kEdgeBulb && (bulb - c.firstLitBulb) % 2 == 0;
      EXPECT_EQ(changedPerBulb[static_cast<std::size_t>(bulb)], lit ? kBodyPixels : 0)
          << "bulb " << bulb;
    }
  }
}

// The two frames light separate sets of bulbs, so their differences from the unlit picture add up:
// 2 * 1638 = 3276.
TEST(LightStringTest, FramesAAndBDifferInBothSetsOfBodies) {
  int different = 0;
  for (int y = 0; y < kLightStringHeight; ++y) {
    for (int x = 0; x < kLightStringWidth; ++x) {
      different += pictures().a.at(x, y) == pictures().b.at(x, y) ? 0 : 1;
    }
  }
  EXPECT_EQ(different, 3276);
}

// The edge bulb stays navy in both frames because they do not select it, not because it cannot be
// lit. LitBulbs counts from 0, so bulb 27 is bit 26.
TEST(LightStringTest, LightingTheEdgeBulbTurnsItsVisibleBodyBlue) {
  LitBulbs edge;
  edge.set(kEdgeBulb - 1);
  const Bitmap lit = drawLightString(edge);
  EXPECT_EQ(count(lit, kBlue), 16);
  EXPECT_EQ(lit.at(848, 12), kBlue);
  EXPECT_EQ(lit.at(849, 15), kSilver);
}

// Only columns 848 and 849 of this bulb fit in the picture. They show one pixel in rows 9 to 11,
// two in rows 12 to 18 and one in rows 19 and 20: 3 + 14 + 2 = 19.
TEST(LightStringTest, EdgeBulbShowsNineteenPixelsAndStaysNavy) {
  const struct {
    const char* name;
    const Bitmap& picture;
  } cases[] = {{"unlit", pictures().unlit}, {"frame A", pictures().a}, {"frame B", pictures().b}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int navy = 0;
    int silver = 0;
    int other = 0;
    // The scan runs on to the bottom of the picture, so a stray pixel below the bulb would be
    // counted too.
    for (int y = topOf(kEdgeBulb); y < kLightStringHeight; ++y) {
      for (int x = leftOf(kEdgeBulb); x < kLightStringWidth; ++x) {
        const Rgb pixel = c.picture.at(x, y);
        navy += pixel == kNavy ? 1 : 0;
        silver += pixel == kSilver ? 1 : 0;
        other += pixel != kNavy && pixel != kSilver && pixel != kWhite;
      }
    }
    EXPECT_EQ(navy, 16);
    EXPECT_EQ(silver, 3);
    EXPECT_EQ(other, 0);
    // 13 whole bulbs left unlit, and the edge bulb's visible part.
    if (&c.picture != &pictures().unlit) {
      // The picture is told apart by its address, since the table holds references to the shared
      // pictures. The navy left in a frame is 13 * 126 + 16 = 1654.
      EXPECT_EQ(count(c.picture, kNavy), 13 * kBodyPixels + 16);
    }
  }
}

// Wire and sockets have the same green, so colour cannot separate them; socketAt does it by
// column. Whatever green lies outside the socket columns is counted as wire.
TEST(LightStringTest, SocketsAndWireShareTheGreenAsDrawn) {
  const Bitmap& picture = pictures().unlit;
  std::array<int, kBulbCount + 1> socketGreen{};
  std::array<int, kBulbCount + 1> marks{};
  int wire = 0;
  for (int y = 0; y < kLightStringHeight; ++y) {
    for (int x = 0; x < kLightStringWidth; ++x) {
      const Rgb pixel = picture.at(x, y);
      const auto socket = static_cast<std::size_t>(socketAt(x, y));
      if (pixel == kGreen) {
        if (socket == 0) {
          ++wire;
        } else {
          ++socketGreen[socket];
        }
      } else if (pixel == kBrightGreen) {
        EXPECT_NE(socket, 0u) << "socket mark outside the sockets at " << x << ", " << y;
        // The check above does not end the test, so a stray mark is counted in slot 0.
        ++marks[socket];
      }
    }
  }
  int socketTotal = 0;
  for (int bulb = 1; bulb <= kBulbCount; ++bulb) {
    SCOPED_TRACE("bulb " + std::to_string(bulb));
    const bool whole = bulb != kEdgeBulb;
    // A socket fills 54 pixels, 47 green and 7 marks. Of the edge bulb's socket only column 849 is
    // visible, green in rows 2 to 7 and without a mark.
    EXPECT_EQ(socketGreen[static_cast<std::size_t>(bulb)], whole ? 47 : 6);
    EXPECT_EQ(marks[static_cast<std::size_t>(bulb)], whole ? 7 : 0);
    socketTotal += socketGreen[static_cast<std::size_t>(bulb)];
  }
  // 26 * 47 + 6 = 1228, which leaves 2447 - 1228 = 1219 green pixels for the wire.
  EXPECT_EQ(socketTotal, 1228);
  EXPECT_EQ(wire, 1219);
}

// Both ends of the ranges are included. Row 28 is the first free row because the lowest bulbs
// start at row 10 and are 18 rows high.
TEST(LightStringTest, EmptyRowsAndColumnsAreWhiteThroughout) {
  const struct {
    const char* name;
    int firstColumn, lastColumn, firstRow, lastRow;
  } cases[] = {
      {"rows below the bulbs", 0, 849, 28, 35},
      {"gap where the crest of bulbs 25 and 26 is cut off", 805, 807, 0, 35},
      {"gap where the crest of bulbs 26 and 27 is cut off", 834, 839, 0, 35},
      {"column 0 below the crest", 0, 0, 2, 35},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int y = c.firstRow; y <= c.lastRow; ++y) {
      for (int x = c.firstColumn; x <= c.lastColumn; ++x) {
        EXPECT_TRUE(isWhite(pictures().unlit, x, y)) << x << ", " << y;
      }
    }
  }
  // Column 0 is green in just its first two rows, which is why its white range starts at row 2.
  EXPECT_EQ(pictures().unlit.at(0, 0), kGreen);
  EXPECT_EQ(pictures().unlit.at(0, 1), kGreen);
}

// Covers the places where the wire does not follow its regular pattern. The drawings show only
// white or not white, so the colours are left to the other tests.
TEST(LightStringTest, OutlineMatchesItsDrawingAtTheTrickySpots) {
  const struct {
    const char* name;
    int left;
    int top;
    std::vector<std::string> rows;
  } cases[] = {
      {"the picture begins in the middle of a crest",
       0,
       0,
       {
           "###..........................######",
           "#####......................########",
           "...####..................####......",
           ".....#####...######...#####........",
           ".......##################..........",
       }},
      {"crest between bulbs 19 and 20 moves up a row after five columns",
       600,
       0,
       {
           ".....##########..",
           "...#######...####",
           ".####..........##",
           "###..............",
       }},
      {"crest between bulbs 25 and 26 loses its last three columns above the top",
       796,
       0,
       {
           "..#######...####",
           "####..........##",
           "##..............",
       }},
      {"edge bulb: steps, socket column and two body columns cut by the right edge",
       830,
       0,
       {
           "####......####......", "##..........#####...", "..............######",
           ".................###", "...................#", "...................#",
           "...................#", "...................#", "....................",
           "...................#", "...................#", "...................#",
           "..................##", "..................##", "..................##",
           "..................##", "..................##", "..................##",
           "..................##", "...................#", "...................#",
           "....................",
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first row sets the width, so the rows of a case must be equally long. The last case
    // starts at column 830 and is 20 wide, which ends exactly at the right edge.
    const int width = static_cast<int>(c.rows.front().size());
    const int height = static_cast<int>(c.rows.size());
    EXPECT_EQ(outlineOf(pictures().unlit, c.left, c.top, width, height), joined(c.rows));
  }
}

// The first bulb with its socket, wire steps and both crests, one letter per colour:
// '.' white, 'g' green, 'm' socket mark, 's' silver, 'o' the body.
const std::vector<std::string> kFirstBulb = {
    "ggg..........................gggggg",  // 0
    "ggggg......................gggggggg",  //
    "...gggg..................gggg......",  //
    ".....ggggg...gggggg...ggggg........",  //
    ".......gggggggmgggggggggg..........",  //
    "..........ggggmmgggggg.............",  // 5
    "............ggmggggg...............",  //
    "............ggmmgggg...............",  //
    "............ggmggggg...............",  //
    "............gggggggg...............",  //
    ".............oooooo................",  // 10
    "............ooosssoo...............",  //
    "............ooooooso...............",  //
    "............ooooooso...............",  //
    "...........oooooooooo..............",  //
    "...........oooooooooo..............",  // 15
    "...........osoooooooo..............",  //
    "...........osoooooooo..............",  //
    "...........osoooooooo..............",  //
    "...........oosooooooo..............",  //
    "...........oosooooooo..............",  // 20
    "............oosooooo...............",  //
    "............oosooooo...............",  //
    ".............oooooo................",  //
    ".............oooooo................",  //
    "..............oooo.................",  // 25
    "..............oooo.................",  //
    "...............oo..................",  //
};

// One drawing serves three pictures because the letter for the body stands for that picture's own
// body colour. Any other colour becomes '?', so a navy pixel left in the lit bulb fails the
// comparison.
TEST(LightStringTest, FirstBulbIsDrawnPixelForPixel) {
  const struct {
    const char* name;
    const Bitmap& picture;
    Rgb body;
  } cases[] = {
      {"unlit", pictures().unlit, kNavy},
      {"lit in frame A", pictures().a, kBlue},
      {"unlit in frame B", pictures().b, kNavy},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> drawn;
    for (int y = 0; y < static_cast<int>(kFirstBulb.size()); ++y) {
      std::string row;
      // The drawing is 35 columns wide and stops short of bulb 2, whose box starts at column 43.
      for (int x = 0; x < static_cast<int>(kFirstBulb.front().size()); ++x) {
        const Rgb pixel = c.picture.at(x, y);
        row += pixel == kWhite         ? '.'
               : pixel == kGreen       ? 'g'
               : pixel == kBrightGreen ? 'm'
               : pixel == kSilver      ? 's'
               : pixel == c.body       ? 'o'
                                       : '?';
      }
      drawn.push_back(row);
    }
    EXPECT_EQ(joined(drawn), joined(kFirstBulb));
  }
}

// Checks the silhouette of each bulb at the place given by the hand-written anchors, so a bulb
// shifted by one pixel fails even though the colour counts stay the same.
TEST(LightStringTest, EveryBulbHangsAtItsAnchor) {
  for (int bulb = 1; bulb <= kBulbCount; ++bulb) {
    SCOPED_TRACE("bulb " + std::to_string(bulb));
    const int left = leftOf(bulb);
    const int top = topOf(bulb);
    const Bitmap& picture = pictures().unlit;
    int inside = 0;
    int pixels = 0;
    for (int y = top; y < top + 18; ++y) {
      // The edge bulb's box would run to column 857; the second condition stops at the picture's
      // edge, where reading further would throw.
      for (int x = left; x < left + 10 && x < kLightStringWidth; ++x) {
        ++inside;
        pixels += isWhite(picture, x, y) ? 0 : 1;
      }
    }
    if (bulb == kEdgeBulb) {
      EXPECT_EQ(pixels, 19);
      // The checks below look two and four columns into the bulb, and column 850 is already
      // outside the picture.
      continue;
    }
    EXPECT_EQ(pixels, kBulbPixels) << "of " << inside;
    // The rounded top row starts two columns in and the point ends on row T + 17.
    EXPECT_TRUE(isWhite(picture, left + 1, top));
    EXPECT_EQ(picture.at(left + 2, top), kNavy);
    // For bulb 1 the point is at (15, 27), and the pixel below it at (15, 28) must be white again.
    EXPECT_EQ(picture.at(left + 4, top + 17), kNavy);
    EXPECT_TRUE(isWhite(picture, left + 4, top + 18));
    // The socket's bottom row touches the bulb's top row.
    EXPECT_EQ(picture.at(left + 2, top - 1), kGreen);
  }
}

// Maximal runs along each row: [first, last) column pairs of pixels that are white, or not.
std::vector<std::pair<int, int>> runsOf(const Bitmap& picture, int y, bool white) {
  // A run touching the right edge ends at the width, so a wholly white row gives the single pair
  // 0, 850, and a row without the wanted kind gives none.
  std::vector<std::pair<int, int>> runs;
  // The loop has no step of its own: a pass either skips one pixel or moves x to the end of a run,
  // so it moves forward each time.
  for (int x = 0; x < picture.width();) {
    if (isWhite(picture, x, y) != white) {
      ++x;
      continue;
    }
    const int first = x;
    while (x < picture.width() && isWhite(picture, x, y) == white) ++x;
    runs.emplace_back(first, x);
  }
  return runs;
}

// White and ink take turns along a row, so their run counts there differ by at most one. The eight
// rows below the bulbs add eight white runs and no ink.
TEST(LightStringTest, RowsSplitIntoTheExpectedRuns) {
  int whiteRuns = 0;
  int inkRuns = 0;
  for (int y = 0; y < kLightStringHeight; ++y) {
    whiteRuns += static_cast<int>(runsOf(pictures().unlit, y, true).size());
    inkRuns += static_cast<int>(runsOf(pictures().unlit, y, false).size());
  }
  EXPECT_EQ(whiteRuns, 836);
  EXPECT_EQ(inkRuns, 820);
  for (int y = 28; y < kLightStringHeight; ++y) {
    EXPECT_EQ(runsOf(pictures().unlit, y, true), (std::vector<std::pair<int, int>>{{0, 850}}));
  }
  const auto row0 = runsOf(pictures().unlit, 0, true);
  // Asserted first, since the next lines index the two runs.
  ASSERT_GE(row0.size(), 2u);
  // In row 0 the ink covers columns 0 to 2 and 29 to 34, so the white between them runs from 3 up
  // to but not including 29.
  EXPECT_EQ(row0[0], std::make_pair(3, 29));
  EXPECT_EQ(row0[1], std::make_pair(35, 61));
}

// Floods from (x, y) over pixels whose whiteness is `white`, marking them in `seen`.
void flood(const Bitmap& picture, int x, int y, bool white, bool diagonals, std::vector<int>& seen,
           int label) {
  // The start must be inside the picture and of the wanted whiteness, as it is marked without a
  // check. The label must not be 0, which means not yet reached, and seen needs one entry per
  // pixel, stored row by row.
  const int width = picture.width();
  std::deque<std::pair<int, int>> queue{{x, y}};
  seen[static_cast<std::size_t>(y * width + x)] = label;
  while (!queue.empty()) {
    const auto [cx, cy] = queue.front();
    queue.pop_front();
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        // Skips the pixel itself and, without diagonals, the four corner neighbours, which leaves
        // the four that share an edge.
        if ((dx == 0 && dy == 0) || (!diagonals && dx != 0 && dy != 0)) continue;
        const int nx = cx + dx;
        const int ny = cy + dy;
        // The test for being inside comes first because isWhite throws outside the picture.
        if (!picture.contains(nx, ny) || isWhite(picture, nx, ny) != white) continue;
        int& mark = seen[static_cast<std::size_t>(ny * width + nx)];
        if (mark != 0) continue;
        // Marked when queued, not when taken out, so a pixel next to several others enters the
        // queue only once.
        mark = label;
        queue.emplace_back(nx, ny);
      }
    }
  }
}

// Floods inwards from the white border pixels and then expects to have reached all white pixels.
// Corners do not count as a way through, which is the stricter test: white joined to the outside
// only by a corner would fail.
TEST(LightStringTest, NoWhitePixelIsEnclosed) {
  const Bitmap& picture = pictures().unlit;
  std::vector<int> reached(static_cast<std::size_t>(kPixelCount), 0);
  // Beyond the picture lies key colour too, so every white pixel on the border is outside.
  for (int y = 0; y < kLightStringHeight; ++y) {
    for (int x = 0; x < kLightStringWidth; ++x) {
      const bool border =
          x == 0 || y == 0 || x == kLightStringWidth - 1 || y == kLightStringHeight - 1;
      if (border && isWhite(picture, x, y) &&
          reached[static_cast<std::size_t>(y * kLightStringWidth + x)] == 0) {
        // The floods share the label 1, since only reached or not matters here.
        flood(picture, x, y, true, false, reached, 1);
      }
    }
  }
  for (int y = 0; y < kLightStringHeight; ++y) {
    for (int x = 0; x < kLightStringWidth; ++x) {
      if (isWhite(picture, x, y)) {
        EXPECT_EQ(reached[static_cast<std::size_t>(y * kLightStringWidth + x)], 1)
            << x << ", " << y;
      }
    }
  }
}

// Finds the connected pieces by flooding from unlabelled ink pixels and then measures them. The
// same four boxes are expected under both rules, so no two pieces touch even at a corner.
TEST(LightStringTest, InkFallsIntoFourPiecesWithOrWithoutCornerContact) {
  // Each piece's bounding box, right and bottom edges exclusive.
  const std::vector<Rect> expected = {
      {0, 0, 805, 28},    // bulbs 1 to 25 on one wire
      {808, 0, 834, 26},  // bulb 26 between the two gaps
      {840, 0, 850, 8},   // the edge bulb's wire steps and socket column
      {848, 9, 850, 21},  // the edge bulb's body, parted from its socket by row 8
  };
  const struct {
    const char* name;
    bool diagonals;
  } cases[] = {{"edges only", false}, {"corners too", true}};
  const Bitmap& picture = pictures().unlit;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> label(static_cast<std::size_t>(kPixelCount), 0);
    std::vector<Rect> pieces;
    // Scanning by column first meets the pieces from left to right.
    for (int x = 0; x < kLightStringWidth; ++x) {
      for (int y = 0; y < kLightStringHeight; ++y) {
        // A label other than 0 means that an earlier flood has already taken this pixel into a
        // piece.
        if (isWhite(picture, x, y) || label[static_cast<std::size_t>(y * kLightStringWidth + x)]) {
          continue;
        }
        // The box starts as the one pixel found and is widened after the floods. It is added
        // before the flood, so the new size is the piece's label: the first piece gets 1, and 0
        // still means unlabelled.
        pieces.push_back({x, y, x + 1, y + 1});
        flood(picture, x, y, false, c.diagonals, label, static_cast<int>(pieces.size()));
      }
    }
    for (int y = 0; y < kLightStringHeight; ++y) {
      for (int x = 0; x < kLightStringWidth; ++x) {
        const int piece = label[static_cast<std::size_t>(y * kLightStringWidth + x)];
        if (piece == 0) continue;
        // Labels count from 1 and the vector from 0, hence the subtraction.
        Rect& box = pieces[static_cast<std::size_t>(piece - 1)];
        // The right and bottom edges are exclusive, so a pixel in column 849 pushes the right edge
        // to 850.
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
               std::max(box.bottom, y + 1)};
      }
    }
    // The comparison depends on order, which the scan by columns fixes: the pieces begin at
    // columns 0, 808, 840 and 848.
    EXPECT_EQ(pieces, expected);
  }
}

}  // namespace
}  // namespace lightstring
