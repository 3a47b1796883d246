// IcoFile: the byte layout of a Windows icon file.
#include "assets/IcoFile.h"

#include <cstddef>
#include <limits>
#include <stdexcept>

namespace lightstring {
namespace {

// Serialises palette images into icon bytes, either one image as a resource or a whole file.
// Everything is appended to a byte vector: ByteWriter adds the header fields and palette, packRow
// the bit-packed rows. encodeIco writes the directory before any image data, so it relies on
// imageBytes to foretell exactly how long each encodeIconImage result will be. A change to the
// image layout therefore has to be made in both functions.
constexpr std::uint16_t kIconResourceType = 1;
constexpr std::size_t kIconDirSize = 6;
constexpr std::size_t kIconDirEntrySize = 16;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::size_t kRgbQuadSize = 4;
constexpr int kDirectoryFullSide = 256;  // a directory entry writes it as 0
constexpr int kMaskDepth = 1;

// Bitmap rows are padded to whole 32-bit words.
std::size_t rowBytes(int width, int bitsPerPixel) {
  // Adding 31 before dividing rounds the bits up to whole words: 48 pixels at 1 bit give 79 / 32 =
  // 2 words, so 8 bytes.
  return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel) + 31) / 32 * 4;
}

// Must equal the size of what encodeIconImage returns, since the directory's lengths and offsets
// come from here. A 16 x 16 image at 4 bits takes 40 + 16 * 4 + 16 * 8 + 16 * 4 = 296 bytes.
std::size_t imageBytes(const IconImage& image) {
  const auto rows = static_cast<std::size_t>(image.height());
  return kInfoHeaderSize + image.palette().size() * kRgbQuadSize +
         rows * rowBytes(image.width(), image.bitsPerPixel()) +
         rows * rowBytes(image.width(), kMaskDepth);
}

// Keeps a reference to the caller's vector and only appends, so packRow can extend the same vector
// between writes. The vector must outlive the writer.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void u8(std::uint8_t value) { out_.push_back(value); }
  // Low byte first, because icon files are little-endian; u32 builds on this by sending its low
  // half first.
  void u16(std::uint16_t value) {
    u8(static_cast<std::uint8_t>(value & 0xFF));
    u8(static_cast<std::uint8_t>(value >> 8));
  }
  void u32(std::uint32_t value) {
    u16(static_cast<std::uint16_t>(value & 0xFFFF));
    u16(static_cast<std::uint16_t>(value >> 16));
  }

 private:
  std::vector<std::uint8_t>& out_;
};

// A side of 256 does not fit in one byte, and IconImage allows no side above it, so the cast loses
// nothing for the others.
std::uint8_t directorySide(int side) {
  return side == kDirectoryFullSide ? 0 : static_cast<std::uint8_t>(side);
}

// Packs one row, leftmost pixel in the most significant bits, as bitmaps store it.
template <typename BitsOf>
void packRow(std::vector<std::uint8_t>& out, int width, int bitsPerPixel, BitsOf bitsOf) {
  const std::size_t start = out.size();
  // The new bytes must start at zero because pixels are ORed in; this also clears the padding at
  // the row's end.
  out.resize(start + rowBytes(width, bitsPerPixel), 0);
  const int perByte = 8 / bitsPerPixel;
  for (int x = 0; x < width; ++x) {
    // At 4 bits, x = 2 gives shift 4 and x = 3 gives shift 0, so both share byte 1 with the left
    // pixel in the high half.
    const int shift = 8 - bitsPerPixel * (x % perByte + 1);
    out[start + static_cast<std::size_t>(x / perByte)] |=
        static_cast<std::uint8_t>(bitsOf(x) << shift);
  }
}

}  // namespace

std::vector<std::uint8_t> encodeIconImage(const IconImage& image) {
  std::vector<std::uint8_t> out;
  out.reserve(imageBytes(image));
  ByteWriter write(out);
  const int width = image.width();
  const int height = image.height();
  const int depth = image.bitsPerPixel();
  // Counts both bitmaps with their padding, but not the header or the palette.
  const auto pixelBytes = static_cast<std::uint32_t>(
      static_cast<std::size_t>(height) * (rowBytes(width, depth) + rowBytes(width, kMaskDepth)));
  write.u32(kInfoHeaderSize);
  write.u32(static_cast<std::uint32_t>(width));
  write.u32(
      static_cast<std::uint32_t>(2 * height));  // the XOR and the AND bitmap, one above the other
  write.u16(1);                                 // planes
  write.u16(static_cast<std::uint16_t>(depth));
  write.u32(0);  // no compression
  write.u32(pixelBytes);
  write.u32(0);  // pixels per metre, horizontally and vertically: not used by icons
  write.u32(0);
  write.u32(0);  // colours used: the whole palette
  write.u32(0);  // colours important: all
  // Palette entries are stored blue first, with a fourth byte that stays 0.
  for (const Rgb& color : image.palette()) {
    write.u8(color.blue);
    write.u8(color.green);
    write.u8(color.red);
    write.u8(0);
  }
  // Rows go out from the last to the first because a positive height in the header means a
  // bottom-up bitmap.
  for (int y = height - 1; y >= 0; --y) {
    packRow(out, width, depth, [&](int x) { return image.indexAt(x, y); });
  }
  for (int y = height - 1; y >= 0; --y) {
    packRow(out, width, kMaskDepth, [&](int x) { return image.transparentAt(x, y) ? 1 : 0; });
  }
  return out;
}

std::vector<std::uint8_t> encodeIco(std::span<const IconImage> images) {
  if (images.empty() || images.size() > std::numeric_limits<std::uint16_t>::max()) {
    throw std::invalid_argument("encodeIco: an icon holds 1 to 65535 images");
  }
  std::size_t total = kIconDirSize + images.size() * kIconDirEntrySize;
  for (const IconImage& image : images) total += imageBytes(image);

  std::vector<std::uint8_t> out;
  out.reserve(total);
  ByteWriter write(out);
  write.u16(0);  // reserved
  write.u16(kIconResourceType);
  write.u16(static_cast<std::uint16_t>(images.size()));

  // Offsets count from the start of the file. With two images the first starts at 6 + 2 * 16 = 38;
  // if it takes 296 bytes, the second starts at 334.
  std::size_t offset = kIconDirSize + images.size() * kIconDirEntrySize;
  for (const IconImage& image : images) {
    const std::size_t bytes = imageBytes(image);
    write.u8(directorySide(image.width()));
    write.u8(directorySide(image.height()));
    // The colour count field only has room for palettes below 256 colours.
    write.u8(image.palette().size() < 256 ? static_cast<std::uint8_t>(image.palette().size()) : 0);
    write.u8(0);   // reserved
    write.u16(1);  // planes
    write.u16(static_cast<std::uint16_t>(image.bitsPerPixel()));
    write.u32(static_cast<std::uint32_t>(bytes));
    write.u32(static_cast<std::uint32_t>(offset));
    offset += bytes;
  }
  // The images must follow in the same order as their directory entries, or the offsets would
  // point at the wrong data.
  for (const IconImage& image : images) {
    const std::vector<std::uint8_t> bytes = encodeIconImage(image);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

}  // namespace lightstring
