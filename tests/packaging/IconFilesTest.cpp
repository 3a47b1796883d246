// Tests of the icon files the build writes: the .ico that the Windows resource script names, read
// back with Qt's ICO reader, and the PNGs of the hicolor icon theme.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <QtEndian>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "assets/IconImage.h"
#include "assets/ProgramIcon.h"

namespace lightstring {
namespace {

constexpr qsizetype kIconDirSize = 6;
constexpr qsizetype kIconDirEntrySize = 16;
constexpr qsizetype kInfoHeaderSize = 40;

const std::vector<IconImage>& icon() {
  static const std::vector<IconImage> images = programIcon();
  return images;
}

QByteArray readWholeFile(const char* path) {
  QFile file(QString::fromLocal8Bit(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Decoded pixels against the icon image they were made from: clear exactly where the mask says,
// elsewhere the image's palette colour.
testing::AssertionResult showsIconImage(const QImage& decoded, const IconImage& expected) {
  if (decoded.width() != expected.width() || decoded.height() != expected.height()) {
    return testing::AssertionFailure() << "size " << decoded.width() << " x " << decoded.height();
  }
  const QImage argb = decoded.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      const QRgb pixel = argb.pixel(x, y);
      const Rgb colour = expected.colorAt(x, y);
      const bool clear = qAlpha(pixel) == 0;
      if (clear != expected.transparentAt(x, y) ||
          (!clear && pixel != qRgb(colour.red, colour.green, colour.blue))) {
        return testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << qRed(pixel) << ", " << qGreen(pixel)
               << ", " << qBlue(pixel) << " at alpha " << qAlpha(pixel);
      }
    }
  }
  return testing::AssertionSuccess();
}

struct IcoImageCase {
  const char* name;
  int side;
  int bitsPerPixel;
  int colours;
};

constexpr IcoImageCase kIcoImages[] = {
    {"32 x 32, 2 colours", 32, 1, 2},
    {"32 x 32, 16 colours", 32, 4, 16},
    {"16 x 16, 16 colours", 16, 4, 16},
};

TEST(IcoFileTest, QtReadsTheThreeImagesOfTheProgramIconInOrder) {
  QImageReader reader(QString::fromLocal8Bit(LIGHTSTRING_ICO_FILE), "ico");
  ASSERT_EQ(reader.imageCount(), 3) << reader.errorString().toStdString();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(kIcoImages[i].name);
    ASSERT_TRUE(reader.jumpToImage(i));
    // Qt names the stored format before decoding: a palette image, not 24 or 32 bits a pixel.
    EXPECT_EQ(reader.imageFormat(), QImage::Format_Indexed8);
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.width(), kIcoImages[i].side);
    EXPECT_EQ(image.height(), kIcoImages[i].side);
    EXPECT_TRUE(showsIconImage(image, icon()[static_cast<std::size_t>(i)]));
  }
}

// Qt hands every image over as 32-bit ARGB and tells 1 from 4 bits a pixel nowhere, so the depth
// is read from the file: the directory entry a program picks an image by, and the bitmap header
// that Windows decodes it by.
TEST(IcoFileTest, EachImageIsStoredAtItsColourDepth) {
  const QByteArray bytes = readWholeFile(LIGHTSTRING_ICO_FILE);
  ASSERT_GE(bytes.size(), kIconDirSize + 3 * kIconDirEntrySize);
  const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
  ASSERT_EQ(qFromLittleEndian<quint16>(data + 4), 3) << "images in the directory";
  for (qsizetype i = 0; i < 3; ++i) {
    const IcoImageCase& expected = kIcoImages[i];
    SCOPED_TRACE(expected.name);
    const uchar* entry = data + kIconDirSize + i * kIconDirEntrySize;
    EXPECT_EQ(entry[0], expected.side) << "width";
    EXPECT_EQ(entry[1], expected.side) << "height";
    EXPECT_EQ(entry[2], expected.colours) << "colour count";
    EXPECT_EQ(qFromLittleEndian<quint16>(entry + 6), expected.bitsPerPixel) << "bit count";
    const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
    ASSERT_LE(qsizetype{offset} + kInfoHeaderSize, bytes.size());
    EXPECT_EQ(qFromLittleEndian<quint16>(data + offset + 14), expected.bitsPerPixel)
        << "bitmap header's bit count";
  }
}

// `image` with each pixel a square of scale x scale.
IconImage scaledUp(const IconImage& image, int scale) {
  IconImage large(image.width() * scale, image.height() * scale, image.bitsPerPixel(),
                  image.palette());
  for (int y = 0; y < large.height(); ++y) {
    for (int x = 0; x < large.width(); ++x) {
      if (!image.transparentAt(x / scale, y / scale)) {
        large.paint(x, y, image.indexAt(x / scale, y / scale));
      }
    }
  }
  return large;
}

// Every size shows the 16-colour drawing of 32 x 32 (of 16 x 16 where 32 does not divide it),
// each of its pixels a square.
TEST(ThemeIconTest, PngsShowTheSixteenColourImagesWithTheirMasksAtEverySize) {
  const struct {
    int side;
    std::size_t image;
    int scale;
  } cases[] = {{16, 2, 1}, {32, 1, 1}, {48, 2, 3}, {64, 1, 2}, {128, 1, 4}, {256, 1, 8}};
  for (const auto& c : cases) {
    const QString path =
        QString::fromLocal8Bit(LIGHTSTRING_PNG_DIR "/lightstring-%1.png").arg(c.side);
    SCOPED_TRACE(path.toStdString());
    const QImage png(path, "PNG");
    ASSERT_FALSE(png.isNull());
    EXPECT_TRUE(png.hasAlphaChannel());
    EXPECT_TRUE(showsIconImage(png, scaledUp(icon()[c.image], c.scale)));
  }
}

}  // namespace
}  // namespace lightstring
