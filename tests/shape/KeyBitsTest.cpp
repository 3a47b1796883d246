// Tests of keyBits and of the builder's row-wise path that it serves, against the pixel-by-pixel
// one.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "RecordingPictureAccess.h"
#include "RecordingRegionOps.h"
#include "TextPicture.h"
#include "shape/BuildShapeRegion.h"
#include "shape/KeyBits.h"
#include "shape/PixelGrid.h"
#include "shape/PixelGridAccess.h"

namespace lightstring::test {
namespace {

TEST(KeyBitsTest, MarksExactlyTheMatchingPixelsOfTheCount) {
  const struct {
    const char* name;
    std::int32_t count;
    std::uint32_t compared;
    std::uint32_t key;
    std::uint64_t expected;
  } cases[] = {
      {"no pixel", 0, 0xFFFFFFFF, 7, 0},
      {"three, with the remainder loop only", 3, 0xFFFFFFFF, 7, 0b101},
      {"five, across a group of four", 5, 0xFFFFFFFF, 7, 0b10101},
      {"all 64", 64, 0xFFFFFFFF, 7, 0x5555555555555555},
      {"all 64, the odd ones", 64, 0xFFFFFFFF, 0xAB000007, 0xAAAAAAAAAAAAAAAA},
      {"63: the top bit stays clear", 63, 0xFFFFFFFF, 0xAB000007, 0x2AAAAAAAAAAAAAAA},
      {"the top byte ignored", 8, 0x00FFFFFF, 7, 0b11111111},
      {"the top byte compared", 8, 0xFFFFFFFF, 0xAB000007, 0b10101010},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Even pixels are 7, odd ones 7 with the top byte 0xAB; exactly count of them, so that a read
    // past them is caught by the address sanitizer.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(c.count));
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = i % 2 == 0 ? 7 : 0xAB000007;
    EXPECT_EQ(keyBits(pixels.data(), c.count, c.compared, c.key), c.expected);
  }
}

// A row's pixels: runs of random length, key or not, so that runs start, end and cross the 64
// pixel words anywhere.
PixelGrid randomRuns(std::mt19937& random, std::int32_t width, std::int32_t height, ColorRef key) {
  PixelGrid grid(width, height, kNonKey);
  for (std::int32_t y = 0; y < height; ++y) {
    bool isKey = random() % 2 == 0;
    for (std::int32_t x = 0; x < width;) {
      const auto length = static_cast<std::int32_t>(1 + random() % (random() % 4 == 0 ? 90 : 5));
      for (std::int32_t i = x; i < x + length; ++i) grid.setPixel(i, y, isKey ? key : kNonKey);
      x += length;
      isKey = !isKey;
    }
  }
  return grid;
}

// The region calls of one build, written as RecordingRegionOps writes them.
template <class PictureAccess>
std::vector<std::string> regionCalls(PictureAccess& picture, ColorRef key) {
  std::vector<std::string> journal;
  RecordingRegionOps regions(&journal);
  const auto result = BuildShapeRegion(picture, static_cast<std::int32_t>(key), regions);
  EXPECT_TRUE(result.has_value());
  return journal;
}

TEST(KeyBitsTest, TheRowWisePathMakesTheRegionCallsOfThePixelByPixelOne) {
  const struct {
    const char* name;
    std::int32_t width;
    ColorRef key;
  } cases[] = {
      {"no column", 0, kKey},
      {"one column", 1, kKey},
      {"one word less one", 63, kKey},
      {"one word", 64, kKey},
      {"one word and one", 65, kKey},
      {"two words", 128, kKey},
      {"several words", 300, kKey},
      // The points outside are key pixels: the row-wise path stands aside.
      {"the key of the points outside", 130, kColorInvalid},
  };
  std::mt19937 random(64);
  for (const auto& c : cases) {
    for (int picture = 0; picture < 20; ++picture) {
      SCOPED_TRACE(::testing::Message() << c.name << ", picture " << picture);
      const PixelGrid grid = randomRuns(random, c.width, 1 + picture % 4, c.key);
      PixelGridAccess rowWise(grid);
      RecordingPictureAccess pixelByPixel(grid);
      EXPECT_EQ(regionCalls(rowWise, c.key), regionCalls(pixelByPixel, c.key));
    }
  }
}

}  // namespace
}  // namespace lightstring::test
