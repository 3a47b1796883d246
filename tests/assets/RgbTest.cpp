// Tests of Rgb: the COLORREF encoding that the colour key is compared in.
#include <gtest/gtest.h>

#include "assets/Rgb.h"

namespace lightstring {
namespace {

// Pins the number Rgb gives in the Windows COLORREF layout, then its equality: {0x12, 0x34, 0x56}
// must give 0x00563412, which a swap of channels would change.
TEST(RgbTest, ColorRefPutsRedLowThenGreenThenBlue) {
  const struct {
    const char* name;
    Rgb color;
    std::uint32_t colorRef;
  } cases[] = {
      {"white is the colour key", {255, 255, 255}, 0x00FFFFFFu},
      {"black", {0, 0, 0}, 0x00000000u},
      {"red only", {255, 0, 0}, 0x000000FFu},
      {"green only", {0, 128, 0}, 0x00008000u},
      {"blue only", {0, 0, 128}, 0x00800000u},
      {"distinct bytes keep their places", {0x12, 0x34, 0x56}, 0x00563412u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.color.toColorRef(), c.colorRef);
  }
}

// Each unequal colour differs from navy by one in a single channel, so a comparison that skipped a
// channel would fail.
TEST(RgbTest, ColoursCompareByAllThreeChannels) {
  const Rgb navy{0, 0, 128};
  EXPECT_EQ(navy, (Rgb{0, 0, 128}));
  EXPECT_NE(navy, (Rgb{1, 0, 128}));
  EXPECT_NE(navy, (Rgb{0, 1, 128}));
  EXPECT_NE(navy, (Rgb{0, 0, 129}));
}

}  // namespace
}  // namespace lightstring
