// Tests of the .ico writer: directory, bitmap headers, palettes and packed pixels read back.
#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "assets/IcoFile.h"
#include "assets/ProgramIcon.h"

namespace lightstring {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a little-endian number of size bytes, at most 4, from its highest byte down: for 2C 01 it
// takes 01 first, then 01 * 256 + 2C, which is 300. Reading through at() makes a file that is too
// short throw instead of giving a stray value.
std::uint32_t readLe(const Bytes& bytes, std::size_t offset, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | bytes.at(offset + static_cast<std::size_t>(i));
  return value;
}

// Bytes in one row, padded to a whole number of 32-bit words: 3 pixels of 4 bits are 12 bits, and
// (12 + 31) / 32 * 4 gives 4 bytes.
std::size_t stride(int width, int bitsPerPixel) {
  return (static_cast<std::size_t>(width * bitsPerPixel) + 31) / 32 * 4;
}

// Reads one packed pixel back the way Windows does: rows bottom-up, leftmost pixel high.
std::uint32_t packedPixel(const Bytes& bytes, std::size_t start, int width, int height,
                          int bitsPerPixel, int x, int y) {
  // Row 0 of the picture is stored last, so it lies height - 1 rows after start.
  const std::size_t row =
      start + static_cast<std::size_t>(height - 1 - y) * stride(width, bitsPerPixel);
  const std::size_t bit = static_cast<std::size_t>(x * bitsPerPixel);
  const std::uint32_t byte = bytes.at(row + bit / 8);
  // At 4 bits, column 0 is shifted down by 4 and column 1 by 0. This works only for depths that
  // divide 8, where no pixel straddles two bytes; the icons here use 1 and 4.
  const auto shift = static_cast<std::uint32_t>(8 - bitsPerPixel - static_cast<int>(bit % 8));
  return (byte >> shift) & ((1u << bitsPerPixel) - 1);
}

// Walks the file as a reader would: the directory entry gives offset and size, and the header,
// palette, colour rows and mask are then found from that offset. The expected rows stand in the
// order in which programIcon gives its images.
TEST(IcoFileTest, ProgramIconReadsBackFieldForField) {
  const std::vector<IconImage> images = programIcon();
  const Bytes file = encodeIco(images);
  ASSERT_GE(file.size(), 6u);
  EXPECT_EQ(readLe(file, 0, 2), 0u);  // reserved
  EXPECT_EQ(readLe(file, 2, 2), 1u);  // an icon, not a cursor
  ASSERT_EQ(readLe(file, 4, 2), images.size());

  const struct {
    std::uint32_t side, colours, bitsPerPixel, bytes;
  } expected[] = {
      // header + palette + XOR rows + AND rows
      {32, 2, 1, 40 + 2 * 4 + 32 * 4 + 32 * 4},
      {32, 16, 4, 40 + 16 * 4 + 32 * 16 + 32 * 4},
      {16, 16, 4, 40 + 16 * 4 + 16 * 8 + 16 * 4},
  };
  // The first image follows the 6-byte header and one 16-byte entry per image, so with three
  // images it starts at byte 54.
  std::size_t next = 6 + 16 * images.size();
  for (std::size_t i = 0; i < images.size(); ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    const IconImage& image = images[i];
    const std::size_t entry = 6 + 16 * i;
    EXPECT_EQ(readLe(file, entry + 0, 1), expected[i].side);
    EXPECT_EQ(readLe(file, entry + 1, 1), expected[i].side);
    EXPECT_EQ(readLe(file, entry + 2, 1), expected[i].colours);
    EXPECT_EQ(readLe(file, entry + 3, 1), 0u);
    EXPECT_EQ(readLe(file, entry + 4, 2), 1u);  // planes
    EXPECT_EQ(readLe(file, entry + 6, 2), expected[i].bitsPerPixel);
    const std::uint32_t size = readLe(file, entry + 8, 4);
    const std::uint32_t offset = readLe(file, entry + 12, 4);
    // For the first image this is 40 + 8 + 128 + 128 = 304 bytes. The 16-pixel mask rows need only
    // 2 bytes but are padded to 4.
    EXPECT_EQ(size, expected[i].bytes);
    // Asserted rather than expected, because the reads below all start from this offset.
    ASSERT_EQ(offset, next) << "images follow one another without gaps";
    ASSERT_LE(offset + size, file.size());
    next = offset + size;

    EXPECT_EQ(readLe(file, offset + 0, 4), 40u);
    EXPECT_EQ(readLe(file, offset + 4, 4), expected[i].side);
    // The height in an icon's bitmap header counts the colour rows and the mask rows together, so
    // a side of 32 is written as 64.
    EXPECT_EQ(readLe(file, offset + 8, 4), 2 * expected[i].side);
    EXPECT_EQ(readLe(file, offset + 12, 2), 1u);
    EXPECT_EQ(readLe(file, offset + 14, 2), expected[i].bitsPerPixel);
    EXPECT_EQ(readLe(file, offset + 16, 4), 0u);  // uncompressed
    // The size field covers the two sets of rows without header and palette: 304 - 40 - 8 = 256
    // for the first image.
    EXPECT_EQ(readLe(file, offset + 20, 4), size - 40 - 4 * expected[i].colours);

    const std::size_t palette = offset + 40;
    for (std::size_t p = 0; p < image.palette().size(); ++p) {
      const Rgb& colour = image.palette()[p];
      // Palette entries are stored blue first, with a fourth byte that stays zero.
      EXPECT_EQ(file.at(palette + 4 * p + 0), colour.blue) << "palette entry " << p;
      EXPECT_EQ(file.at(palette + 4 * p + 1), colour.green) << "palette entry " << p;
      EXPECT_EQ(file.at(palette + 4 * p + 2), colour.red) << "palette entry " << p;
      EXPECT_EQ(file.at(palette + 4 * p + 3), 0) << "palette entry " << p;
    }
    const std::size_t xorBits = palette + 4 * image.palette().size();
    const std::size_t andBits = xorBits + static_cast<std::size_t>(image.height()) *
                                              stride(image.width(), image.bitsPerPixel());
    const int depth = image.bitsPerPixel();
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        ASSERT_EQ(packedPixel(file, xorBits, image.width(), image.height(), depth, x, y),
                  image.indexAt(x, y))
            << x << ", " << y;
        // The mask has one bit per pixel whatever the colour depth, and a set bit means
        // transparent.
        ASSERT_EQ(packedPixel(file, andBits, image.width(), image.height(), 1, x, y),
                  image.transparentAt(x, y) ? 1u : 0u)
            << x << ", " << y;
      }
    }
  }
  // After the last image, next must be the end of the file, so no bytes trail behind it.
  EXPECT_EQ(next, file.size());
}

// Three columns fill neither a whole byte at 1 bit nor a whole word at 4 bits, so both kinds of
// row show their padding.
TEST(IcoFileTest, SmallImagePacksBottomRowFirstLeftmostPixelHighRowsPadded) {
  std::vector<Rgb> palette(16, Rgb{0, 0, 0});
  IconImage image(3, 2, 4, palette);
  image.paint(0, 0, 1);
  image.paint(1, 0, 2);
  image.paint(2, 0, 3);
  image.paint(0, 1, 4);
  image.paint(2, 1, 15);  // (1, 1) stays transparent
  const Bytes file = encodeIco(std::vector<IconImage>{image});
  // With a single entry the pixels start at 6 + 16 + 40 + 64 = 126. Two colour rows and two mask
  // rows of 4 bytes follow, 142 bytes in all.
  const std::size_t pixels = 6 + 16 + 40 + 16 * 4;
  ASSERT_EQ(file.size(), pixels + 2 * 4 + 2 * 4);
  const Bytes expected = {
      0x40, 0xF0, 0x00, 0x00,  // row 1: 4, (transparent) 0, 15
      0x12, 0x30, 0x00, 0x00,  // row 0: 1, 2, 3
      0x40, 0x00, 0x00, 0x00,  // mask of row 1: only the middle pixel shows the desktop
      0x00, 0x00, 0x00, 0x00,  // mask of row 0: all drawn
  };
  EXPECT_EQ(Bytes(file.begin() + static_cast<std::ptrdiff_t>(pixels), file.end()), expected);
}

// The directory has one byte per side, which cannot hold 256, so the format writes 0 for it. The
// only image starts at 6 + 16 = 22, and its header has the width 4 bytes in.
TEST(IcoFileTest, FullSizeSideIsWrittenAsZeroInTheDirectory) {
  const Bytes file = encodeIco(std::vector<IconImage>{IconImage(
      256, 1, 1, std::vector<Rgb>(kMonochromePalette.begin(), kMonochromePalette.end()))});
  EXPECT_EQ(file.at(6), 0);                  // width 256
  EXPECT_EQ(file.at(7), 1);                  // height 1
  EXPECT_EQ(readLe(file, 22 + 4, 4), 256u);  // the bitmap header keeps the real width
}

TEST(IcoFileTest, AnIconNeedsAtLeastOneImage) {
  EXPECT_THROW(encodeIco(std::vector<IconImage>{}), std::invalid_argument);
}

}  // namespace
}  // namespace lightstring
