// LightString: the drawing rule of the light string: anchors, bulbs, sockets, wire and crests.
#include "assets/LightString.h"

#include <array>
#include <cstddef>

namespace lightstring {
namespace {

// Bulbs stand 32 columns apart, except where a run of bulbs starts a row higher or a few columns
// further right; within a run the top row stays the same.
constexpr int kBulbPitch = 32;

// The last bulb is cut by the right edge; no frame lights it.
constexpr int kEdgeBulb = kBulbCount;

struct AnchorRun {
  int firstBulb;
  int left;
  int top;
};

constexpr std::array<AnchorRun, 4> kAnchorRuns{{
    {1, 11, 10},
    {20, 621, 9},
    {24, 750, 9},
    {26, 816, 8},
}};

// A bulb's anchor: the left column and top row of its 10 x 18 outline box. Its socket and wire
// steps hang on the same point.
struct Anchor {
  int left;
  int top;
};

constexpr std::array<Anchor, kBulbCount> makeAnchors() {
  std::array<Anchor, kBulbCount> anchors{};
  for (std::size_t i = 0; i < kAnchorRuns.size(); ++i) {
    const AnchorRun& run = kAnchorRuns[i];
    const int end = i + 1 < kAnchorRuns.size() ? kAnchorRuns[i + 1].firstBulb : kBulbCount + 1;
    for (int bulb = run.firstBulb; bulb < end; ++bulb) {
      anchors[static_cast<std::size_t>(bulb - 1)] = {run.left + kBulbPitch * (bulb - run.firstBulb),
                                                     run.top};
    }
  }
  return anchors;
}

constexpr std::array<Anchor, kBulbCount> kAnchors = makeAnchors();

// A block of pixels, inclusive on all sides, as offsets from an anchor.
struct Block {
  int firstColumn;
  int lastColumn;
  int firstRow;
  int lastRow;
};

// The bulb's outline row by row: rounded at the top, tapering to a two-pixel point.
constexpr std::array<Block, 7> kBulbRows{{
    {2, 7, 0, 0},
    {1, 8, 1, 3},
    {0, 9, 4, 10},
    {1, 8, 11, 12},
    {2, 7, 13, 14},
    {3, 6, 15, 16},
    {4, 5, 17, 17},
}};

struct Offset {
  int column;
  int row;
};

// A glint at the upper right and a streak down the left side; silver whether lit or not.
constexpr std::array<Offset, 12> kHighlight{{
    {4, 1},
    {5, 1},
    {6, 1},
    {7, 2},
    {7, 3},
    {1, 6},
    {1, 7},
    {1, 8},
    {2, 9},
    {2, 10},
    {3, 11},
    {3, 12},
}};

// An 8 x 6 block whose bottom row touches the bulb's top row, and a narrower cap row above it.
constexpr Block kSocketBody{1, 8, -6, -1};
constexpr Block kSocketCap{2, 7, -7, -7};

// A vertical bar with two teeth to its right.
constexpr std::array<Block, 3> kSocketMarks{{
    {3, 3, -6, -2},
    {4, 4, -5, -5},
    {4, 4, -3, -3},
}};

// The wire is two rows tall everywhere it runs.
constexpr int kWireThickness = 2;

// The wire climbs away from the socket in four steps on each side, one row higher each.
struct WireStep {
  int leftFirst;
  int leftLast;
  int rightFirst;
  int rightLast;
  int topRow;
};

constexpr std::array<WireStep, 4> kWireSteps{{
    {-1, 0, 9, 10, -6},
    {-4, -2, 11, 13, -7},
    {-6, -5, 14, 15, -8},
    {-8, -7, 16, 17, -9},
}};

// A crest runs from kCrestStart right of one bulb's anchor to kCrestEnd left of the next one's,
// kCrestTop above the left bulb's top row. Where the next bulb hangs on another row, the crest's
// last columns move to that bulb's rows.
constexpr int kCrestStart = 18;
constexpr int kCrestEnd = -9;
constexpr int kCrestTop = -10;
constexpr int kSplitCrestLeftColumns = 5;

void fill(Bitmap& picture, int left, int right, int top, int bottom, Rgb color) {
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) picture.set(x, y, color);
  }
}

void fill(Bitmap& picture, Anchor anchor, const Block& block, Rgb color) {
  fill(picture, anchor.left + block.firstColumn, anchor.left + block.lastColumn,
       anchor.top + block.firstRow, anchor.top + block.lastRow, color);
}

void drawWireRun(Bitmap& picture, int left, int right, int top) {
  fill(picture, left, right, top, top + kWireThickness - 1, kWireGreen);
}

void drawBulb(Bitmap& picture, Anchor anchor, bool lit) {
  for (const WireStep& step : kWireSteps) {
    drawWireRun(picture, anchor.left + step.leftFirst, anchor.left + step.leftLast,
                anchor.top + step.topRow);
    drawWireRun(picture, anchor.left + step.rightFirst, anchor.left + step.rightLast,
                anchor.top + step.topRow);
  }
  fill(picture, anchor, kSocketBody, kWireGreen);
  fill(picture, anchor, kSocketCap, kWireGreen);
  for (const Block& mark : kSocketMarks) fill(picture, anchor, mark, kSocketMarkGreen);
  for (const Block& row : kBulbRows) fill(picture, anchor, row, lit ? kLitBlue : kUnlitNavy);
  for (const Offset& glint : kHighlight) {
    picture.set(anchor.left + glint.column, anchor.top + glint.row, kHighlightSilver);
  }
}

void drawCrest(Bitmap& picture, int firstColumn, Anchor left, Anchor right) {
  const int lastColumn = right.left + kCrestEnd;
  if (left.top == right.top) {
    drawWireRun(picture, firstColumn, lastColumn, left.top + kCrestTop);
    return;
  }
  const int splitColumn = firstColumn + kSplitCrestLeftColumns;
  drawWireRun(picture, firstColumn, splitColumn - 1, left.top + kCrestTop);
  drawWireRun(picture, splitColumn, lastColumn, right.top + kCrestTop);
}

}  // namespace

Bitmap drawLightString(const LitBulbs& lit) {
  Bitmap picture(kLightStringWidth, kLightStringHeight, kBackgroundWhite);
  for (std::size_t i = 0; i < kAnchors.size(); ++i) drawBulb(picture, kAnchors[i], lit.test(i));
  // The picture begins in the middle of a crest: only its part right of column 0 shows.
  drawCrest(picture, 0, kAnchors.front(), kAnchors.front());
  for (std::size_t i = 0; i + 1 < kAnchors.size(); ++i) {
    drawCrest(picture, kAnchors[i].left + kCrestStart, kAnchors[i], kAnchors[i + 1]);
  }
  return picture;
}

Bitmap unlitPicture() { return drawLightString(LitBulbs{}); }

Bitmap frameA() {
  LitBulbs lit;
  for (int bulb = 1; bulb < kEdgeBulb; bulb += 2) lit.set(static_cast<std::size_t>(bulb - 1));
  return drawLightString(lit);
}

Bitmap frameB() {
  LitBulbs lit;
  for (int bulb = 2; bulb < kEdgeBulb; bulb += 2) lit.set(static_cast<std::size_t>(bulb - 1));
  return drawLightString(lit);
}

}  // namespace lightstring
