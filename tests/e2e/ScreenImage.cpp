// Pixels of the screen as the X server shows them, read back for comparison.
#include "ScreenImage.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "XConnection.h"
#include "XErrorTrap.h"

namespace lightstring::e2e {

namespace {

// Reads pixels from the X server, an XWD file or a binary PPM file and brings them all to one
// form, 0xRRGGBB words in row order, so that images from different sources compare directly. Each
// image keeps the area it covers in root coordinates, and pixel subtracts that area's corner to
// find a word. The select and notColour methods turn colours into a PixelMask whose origin is the
// corner of the region asked for. Input that cannot be read throws instead of giving a partial
// image.
constexpr int kXwdHeaderWords = 25;
// Positions of the header words that matter here (all big-endian 32-bit words).
enum XwdHeaderWord : std::size_t {
  kXwdHeaderSize = 0,
  kXwdVersion = 1,
  kXwdFormat = 2,
  kXwdWidth = 4,
  kXwdHeight = 5,
  kXwdByteOrder = 7,
  kXwdBitsPerPixel = 11,
  kXwdBytesPerLine = 12,
  kXwdRedMask = 14,
  kXwdGreenMask = 15,
  kXwdBlueMask = 16,
  kXwdColourCount = 19,
};
constexpr std::uint32_t kXwdFileVersion = 7;
constexpr std::size_t kXwdColourSize = 12;  // pixel, red, green, blue, flags, pad
constexpr std::uint32_t kZPixmap = 2;
constexpr std::uint32_t kChannelMax = 0xFF;
constexpr unsigned long kRedMask = 0xFF0000;
constexpr unsigned long kGreenMask = 0x00FF00;
constexpr unsigned long kBlueMask = 0x0000FF;
// Clears the top byte of a 32-bit pixel, which holds no colour in this layout and would otherwise
// make equal colours compare unequal.
constexpr std::uint32_t kRgbBits = 0xFFFFFF;

// The 8-bit value of the channel that `mask` selects in `pixel`, however wide the channel.
std::uint32_t channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  // The trailing zeros of the mask give the channel's position. For mask 0xF800 the shift is 11
  // and the largest value 31, so a channel value of 16 becomes 16 * 255 / 31 = 131, rounded down.
  const int shift = std::countr_zero(mask);
  const unsigned long maxValue = mask >> shift;
  const unsigned long value = (pixel & mask) >> shift;
  return static_cast<std::uint32_t>(value * kChannelMax / maxValue);
}

// Puts the three scaled channels into the 0xRRGGBB form that pixels_ holds, whatever order the
// masks had in the source.
std::uint32_t packed(unsigned long pixel, unsigned long red, unsigned long green,
                     unsigned long blue) {
  return channel(pixel, red) << 16 | channel(pixel, green) << 8 | channel(pixel, blue);
}

std::uint32_t bigEndianWord(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
         std::uint32_t{p[3]};
}

Rect clipped(const Rect& area, int width, int height) {
  const int left = std::max(area.left, 0);
  const int top = std::max(area.top, 0);
  const int right = std::min(area.right, width);
  const int bottom = std::min(area.bottom, height);
  // Keeps right and bottom from falling below left and top when the area lies off the screen. On a
  // screen 1920 wide, an area from 2000 to 2100 becomes 2000 to 2000, which is empty rather than
  // negative.
  return {left, top, std::max(right, left), std::max(bottom, top)};
}

}  // namespace

// Expects width times height words for the area, row by row; pixel relies on that when it computes
// an index.
ScreenImage::ScreenImage(Rect area, std::vector<std::uint32_t> pixels)
    : area_(area), pixels_(std::move(pixels)) {}

ScreenImage ScreenImage::captureRoot(XConnection& x) {
  return capture(x, Rect::ofSize(0, 0, x.screenWidth(), x.screenHeight()));
}

ScreenImage ScreenImage::capture(XConnection& x, const Rect& wanted) {
  // XGetImage fails for a rectangle that reaches beyond the root window, so the area is cut to the
  // screen first. The image then reports the clipped area, not the one asked for.
  const Rect area = clipped(wanted, x.screenWidth(), x.screenHeight());
  // The X protocol rejects an image of zero width or height, so an empty area is answered without
  // a request.
  if (area.isEmpty()) return ScreenImage(area, {});
  XErrorTrap trap(x.display());
  XImage* image =
      XGetImage(x.display(), x.root(), area.left, area.top, static_cast<unsigned>(area.width()),
                static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
  if (image == nullptr || trap.caughtError()) {
    // The image belongs to this function, so it is freed before the throw as well as on the normal
    // path.
    if (image != nullptr) XDestroyImage(image);
    throw std::runtime_error("XGetImage of the root window failed");
  }
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(area.width()) * static_cast<std::size_t>(area.height()));
  // The usual 24-bit TrueColor layout is copied word by word: captures every few milliseconds
  // must stay cheap. Anything else goes through XGetPixel.
  const bool plainLayout = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                           std::endian::native == std::endian::little &&
                           image->red_mask == kRedMask && image->green_mask == kGreenMask &&
                           image->blue_mask == kBlueMask;
  for (int row = 0; row < area.height(); ++row) {
    if (plainLayout) {
      // Rows start bytes_per_line apart, which can be more than the width times four when rows are
      // padded.
      const char* line = image->data + static_cast<std::ptrdiff_t>(row) * image->bytes_per_line;
      for (int column = 0; column < area.width(); ++column) {
        std::uint32_t value = 0;
        std::memcpy(&value, line + static_cast<std::ptrdiff_t>(column) * 4, sizeof value);
        pixels.push_back(value & kRgbBits);
      }
      continue;
    }
    for (int column = 0; column < area.width(); ++column) {
      pixels.push_back(packed(XGetPixel(image, column, row), image->red_mask, image->green_mask,
                              image->blue_mask));
    }
  }
  XDestroyImage(image);
  return ScreenImage(area, std::move(pixels));
}

// A PPM file does not record where on the screen its pixels were, so the caller gives the root
// position of its top-left pixel.
ScreenImage ScreenImage::fromPpmFile(const std::filesystem::path& file, int originX, int originY) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int width = 0;
  int height = 0;
  int maxval = 0;
  in >> magic >> width >> height >> maxval;
  in.get();  // the one whitespace before the pixels
  // The stream state covers a file that did not open and header fields that are not numbers. Only
  // one byte per channel is accepted, which the size computed below depends on.
  if (!in || magic != "P6" || static_cast<std::uint32_t>(maxval) != kChannelMax || width <= 0 ||
      height <= 0) {
    throw std::runtime_error("cannot read the PPM file " + file.string());
  }
  std::vector<unsigned char> bytes(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height) * 3);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A short read is an error, while bytes after the last pixel are ignored.
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
    throw std::runtime_error("truncated pixels in the PPM file " + file.string());
  }
  std::vector<std::uint32_t> pixels(bytes.size() / 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = std::uint32_t{bytes[i * 3]} << 16 | std::uint32_t{bytes[i * 3 + 1]} << 8 |
                std::uint32_t{bytes[i * 3 + 2]};
  }
  return ScreenImage(Rect::ofSize(originX, originY, width, height), std::move(pixels));
}

ScreenImage ScreenImage::fromXwdFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  // Opening at the end makes tellg give the file size. A file that does not open leaves the buffer
  // empty and is reported as too short below.
  std::vector<unsigned char> bytes(in ? static_cast<std::size_t>(in.tellg()) : 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const auto fail = [&](const std::string& why) {
    return std::runtime_error("cannot read the framebuffer file " + file.string() + ": " + why);
  };
  if (bytes.size() < kXwdHeaderWords * 4) throw fail("too short");
  std::array<std::uint32_t, kXwdHeaderWords> header{};
  // The words are decoded byte by byte as big-endian, so the result does not depend on this
  // machine's byte order. The length check above guarantees the 100 bytes read here.
  for (std::size_t i = 0; i < header.size(); ++i) header[i] = bigEndianWord(&bytes[i * 4]);
  const std::uint32_t headerSize = header[kXwdHeaderSize];
  const std::uint32_t width = header[kXwdWidth];
  const std::uint32_t height = header[kXwdHeight];
  const std::uint32_t byteOrder = header[kXwdByteOrder];
  const std::uint32_t bitsPerPixel = header[kXwdBitsPerPixel];
  const std::uint32_t bytesPerLine = header[kXwdBytesPerLine];
  const std::uint32_t colourCount = header[kXwdColourCount];
  if (header[kXwdVersion] != kXwdFileVersion) throw fail("not XWD version 7");
  if (header[kXwdFormat] != kZPixmap ||
      (bitsPerPixel != 32 && bitsPerPixel != 24 && bitsPerPixel != 16)) {
    throw fail("unsupported pixel format");
  }
  // The pixels follow the header and the colour table, so with a header of 160 bytes and 256
  // colours they start at 160 + 256 * 12 = 3232.
  const std::size_t start = headerSize + colourCount * kXwdColourSize;
  if (bytes.size() < start + std::size_t{bytesPerLine} * height) throw fail("truncated pixels");

  const std::size_t bytesPerPixel = bitsPerPixel / 8;
  std::vector<std::uint32_t> pixels;
  pixels.reserve(std::size_t{width} * height);
  for (std::size_t row = 0; row < height; ++row) {
    const unsigned char* line = &bytes[start + row * bytesPerLine];
    for (std::size_t column = 0; column < width; ++column) {
      const unsigned char* p = line + column * bytesPerPixel;
      unsigned long value = 0;
      for (std::size_t b = 0; b < bytesPerPixel; ++b) {
        // Visits the most significant byte first in either byte order. With LSBFirst, the bytes 33
        // 22 11 00 (hex) are taken from last to first and give 0x00112233.
        const std::size_t index = byteOrder == LSBFirst ? bytesPerPixel - 1 - b : b;
        value = value << 8 | p[index];
      }
      // The masks come from the file's own header, so 16-bit pixels are widened to 8 bits per
      // channel here too.
      pixels.push_back(
          packed(value, header[kXwdRedMask], header[kXwdGreenMask], header[kXwdBlueMask]));
    }
  }
  return ScreenImage(Rect::ofSize(0, 0, static_cast<int>(width), static_cast<int>(height)),
                     std::move(pixels));
}

Rgb ScreenImage::pixel(int x, int y) const {
  if (!contains(x, y)) {
    throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                            ") is outside the captured area");
  }
  // Root coordinates become an index relative to the area: with left 100, top 50 and width 10,
  // (103, 52) is at 2 * 10 + 3 = 23.
  const std::uint32_t value =
      pixels_[static_cast<std::size_t>(y - area_.top) * static_cast<std::size_t>(area_.width()) +
              static_cast<std::size_t>(x - area_.left)];
  return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value)};
}

PixelMask ScreenImage::select(const Rect& region, const std::function<bool(Rgb)>& test) const {
  PixelMask mask(region.width(), region.height());
  for (int y = 0; y < region.height(); ++y) {
    for (int x = 0; x < region.width(); ++x) {
      const int rootX = region.left + x;
      const int rootY = region.top + y;
      // The bounds test comes first, since pixel throws outside the area; the predicate is not
      // called for such points.
      if (contains(rootX, rootY) && test(pixel(rootX, rootY))) mask.set(x, y);
    }
  }
  return mask;
}

PixelMask ScreenImage::notColour(const Rect& region, Rgb colour) const {
  // Points that were not captured stay out of the mask, so they do not count as differing from the
  // colour.
  return select(region, [colour](Rgb seen) { return seen != colour; });
}

// Writes the layout that fromPpmFile reads, without the area's position. If the file did not open,
// the writes do nothing and the result is false.
bool ScreenImage::savePpm(const std::filesystem::path& file) const {
  std::ofstream out(file, std::ios::binary);
  out << "P6\n" << area_.width() << " " << area_.height() << "\n255\n";
  for (int y = area_.top; y < area_.bottom; ++y) {
    for (int x = area_.left; x < area_.right; ++x) {
      const Rgb c = pixel(x, y);
      out.put(static_cast<char>(c.red))
          .put(static_cast<char>(c.green))
          .put(static_cast<char>(c.blue));
    }
  }
  return static_cast<bool>(out);
}

}  // namespace lightstring::e2e
