// Tests of TrivialVector, the growable storage of a Region's spans.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "shape/Blocks.h"
#include "shape/TrivialVector.h"

namespace lightstring {
namespace {

std::vector<int> contents(const TrivialVector<int>& values) {
  return std::vector<int>(values.begin(), values.end());
}

TEST(TrivialVectorTest, KeepsItsValuesInOrderAcrossEveryGrowth) {
  TrivialVector<int> values;
  std::vector<int> model;
  for (int i = 0; i < 100000; ++i) {
    values.push_back(i * 7);
    model.push_back(i * 7);
  }
  EXPECT_EQ(contents(values), model);
}

// Room ensured is room that writing through a pointer may use: the values written there become the
// vector's with setEnd, and no growth moves them in between.
TEST(TrivialVectorTest, WritesIntoTheRoomItEnsuresStayPut) {
  TrivialVector<int> values;
  std::vector<int> model;
  for (int round = 0; round < 12; ++round) {
    const std::size_t room = static_cast<std::size_t>(round) * 37;
    values.ensureRoom(room);
    const int* const data = values.data();
    int* end = values.end();
    for (std::size_t i = 0; i < room; ++i) {
      *end++ = round * 1000 + static_cast<int>(i);
      model.push_back(round * 1000 + static_cast<int>(i));
    }
    values.setEnd(end);
    EXPECT_EQ(values.data(), data);
    values.push_back(-round);
    model.push_back(-round);
  }
  EXPECT_EQ(contents(values), model);
}

// Past a few megabytes a vector's block is a mapping of its own, which grows by moving its pages:
// the values must survive the step from the C library's heap into a mapping, every growth of the
// mapping, and copies and moves of a vector in one.
TEST(TrivialVectorTest, KeepsItsValuesInLargeBlocks) {
  constexpr std::size_t kCount = 3 * Blocks::kLargeBlockBytes / sizeof(std::uint32_t);
  TrivialVector<std::uint32_t> values;
  for (std::size_t i = 0; i < kCount; ++i) values.push_back(static_cast<std::uint32_t>(i * 7));
  ASSERT_EQ(values.size(), kCount);
  const auto holdsTheSequence = [](const TrivialVector<std::uint32_t>& v) {
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (v[i] != static_cast<std::uint32_t>(i * 7)) return false;
    }
    return true;
  };
  EXPECT_TRUE(holdsTheSequence(values));

  TrivialVector<std::uint32_t> copy(values);
  copy[0] = 1;
  EXPECT_EQ(values[0], 0u);
  EXPECT_EQ(copy.size(), kCount);
  copy[0] = 0;
  EXPECT_TRUE(holdsTheSequence(copy));

  TrivialVector<std::uint32_t> small;
  small.push_back(9);
  small = std::move(values);  // the two blocks change hands and each is freed as what it is
  EXPECT_EQ(small.size(), kCount);
  EXPECT_TRUE(holdsTheSequence(small));
  values.push_back(3);
  small.insert(1, 5);
  EXPECT_EQ(small[1], 5u);
  EXPECT_EQ(small[2], 7u);
  EXPECT_EQ(small.size(), kCount + 1);
}

TEST(TrivialVectorTest, InsertsAndErasesAnywhere) {
  const struct {
    const char* name;
    void (*change)(TrivialVector<int>&);
    std::vector<int> expected;
  } cases[] = {
      {"insert at the front", [](TrivialVector<int>& v) { v.insert(0, 9); }, {9, 1, 2, 3}},
      {"insert in the middle", [](TrivialVector<int>& v) { v.insert(1, 9); }, {1, 9, 2, 3}},
      {"insert at the end", [](TrivialVector<int>& v) { v.insert(3, 9); }, {1, 2, 3, 9}},
      {"insert one of its own values",
       [](TrivialVector<int>& v) { v.insert(0, v[2]); },
       {3, 1, 2, 3}},
      {"a gap of two",
       [](TrivialVector<int>& v) {
         v.insertGap(1, 2);
         v[1] = 8;
         v[2] = 9;
       },
       {1, 8, 9, 2, 3}},
      {"a gap of none", [](TrivialVector<int>& v) { v.insertGap(1, 0); }, {1, 2, 3}},
      {"erase the middle", [](TrivialVector<int>& v) { v.erase(1, 2); }, {1, 3}},
      {"erase all", [](TrivialVector<int>& v) { v.erase(0, 3); }, {}},
      {"erase none", [](TrivialVector<int>& v) { v.erase(2, 2); }, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TrivialVector<int> values;
    for (int i = 1; i <= 3; ++i) values.push_back(i);
    c.change(values);
    EXPECT_EQ(contents(values), c.expected);
  }
}

TEST(TrivialVectorTest, CopiesAreIndependentAndMovesLeaveTheSourceEmpty) {
  TrivialVector<int> original;
  for (int i = 0; i < 20; ++i) original.push_back(i);
  TrivialVector<int> copy(original);
  copy[0] = 100;
  TrivialVector<int> assigned;
  assigned.push_back(5);
  assigned = original;
  assigned.push_back(20);
  EXPECT_EQ(original[0], 0);
  EXPECT_EQ(original.size(), 20u);
  EXPECT_EQ(copy[0], 100);
  EXPECT_EQ(copy.size(), 20u);
  EXPECT_EQ(assigned.size(), 21u);
  EXPECT_EQ(assigned[19], 19);

  TrivialVector<int> moved(std::move(original));
  EXPECT_EQ(moved.size(), 20u);
  EXPECT_TRUE(original.empty());  // a moved-from vector is left empty
  TrivialVector<int> empty;
  TrivialVector<int> emptyCopy(empty);
  EXPECT_TRUE(emptyCopy.empty());
}

}  // namespace
}  // namespace lightstring
