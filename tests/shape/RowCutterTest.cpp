// Tests of RowCutter: a row's cuts made through it leave the region as Region::subtract does.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "ShapePrinters.h"
#include "shape/Rect.h"
#include "shape/Region.h"
#include "shape/RowCutter.h"

namespace lightstring {
namespace {

// One cut of a row, columns left to right - 1.
struct Columns {
  std::int32_t left;
  std::int32_t right;
};

// Cuts the rows through cutters, one row after another, and the same cuts one by one with
// Region::subtract; the two regions must hold the same pixels after every row.
void expectSameAsSubtract(const Rect& start, const std::vector<std::vector<Columns>>& rows,
                          std::int32_t firstRow = 0) {
  Region cut = Region::rectangle(start.left, start.top, start.right, start.bottom);
  Region expected = cut;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::int32_t y = firstRow + static_cast<std::int32_t>(i);
    RowCutter row(cut, y);
    for (const Columns& columns : rows[i]) {
      row.cut(columns.left, columns.right);
      expected.subtract(Rect{columns.left, y, columns.right, y + 1});
    }
    row.close();
    ASSERT_EQ(cut.rectangles(), expected.rectangles()) << "after row " << y;
  }
  EXPECT_EQ(cut.area(), expected.area());
}

TEST(RowCutterTest, CutsLikeSubtract) {
  const struct {
    const char* name;
    Rect start;
    std::vector<std::vector<Columns>> rows;
    std::int32_t firstRow;
  } cases[] = {
      {"the builder's cuts, left to right with gaps",
       {0, 0, 12, 3},
       {{{1, 3}, {5, 6}, {8, 10}}, {{0, 2}, {3, 4}, {11, 12}}, {{0, 12}}},
       0},
      {"cuts out of order, overlapping and touching",
       {0, 0, 12, 2},
       {{{6, 8}, {2, 4}, {3, 7}, {8, 9}, {1, 2}}, {{4, 5}, {5, 6}, {4, 6}}},
       0},
      {"empty, inverted and outside cuts",
       {0, 0, 8, 2},
       {{{3, 3}, {5, 4}, {-4, -1}, {8, 12}, {2, 3}}, {{-2, 1}, {7, 20}, {4, 4}}},
       0},
      {"rows above and below the region",
       {0, 2, 6, 4},
       {{{1, 2}}, {{1, 2}}, {{2, 3}, {4, 5}}, {{0, 1}}, {{1, 5}}, {{3, 4}}},
       0},
      {"a row already cut whole, then cut again",
       {0, 0, 4, 3},
       {{{0, 4}, {1, 2}}, {{0, 4}}, {{1, 2}}},
       0},
      {"edges beyond 16 bits",
       {-70000, 0, 70000, 2},
       {{{-60000, -50000}, {10, 20}, {60000, 65000}}, {{0, 1}}},
       0},
      {"negative rows", {-5, -3, 5, 0}, {{{-4, -2}, {0, 1}}, {{-5, 5}}, {{1, 3}}}, -3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectSameAsSubtract(c.start, c.rows, c.firstRow);
  }
}

TEST(RowCutterTest, ManyCutsInWideRowsMatchSubtract) {
  // Wide rows of many short runs make the span storage grow while a row is held by its cutter;
  // some rows also have cuts in any order.
  std::mt19937 random(5);
  for (int trial = 0; trial < 40; ++trial) {
    const auto width = 1 + static_cast<std::int32_t>(random() % 600);
    const auto height = 1 + static_cast<std::int32_t>(random() % 6);
    std::vector<std::vector<Columns>> rows(static_cast<std::size_t>(height));
    for (auto& row : rows) {
      if (random() % 4 != 0) {
        for (std::int32_t x = static_cast<std::int32_t>(random() % 3); x < width;) {
          const std::int32_t end = std::min(width, x + 1 + static_cast<std::int32_t>(random() % 3));
          row.push_back({x, end});
          x = end + 1 + static_cast<std::int32_t>(random() % 2);
        }
      } else {
        for (int i = static_cast<int>(random() % 30); i > 0; --i) {
          const auto left =
              static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(width + 4)) - 2;
          row.push_back({left, left + static_cast<std::int32_t>(random() % 9) - 1});
        }
      }
    }
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ", " << width << " x " << height);
    expectSameAsSubtract(Rect{0, 0, width, height}, rows);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace lightstring
