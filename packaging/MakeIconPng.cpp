// MakeIconPng: writes one size of the program icon as a PNG for the hicolor icon theme.
#include <QImage>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <iostream>

#include "assets/IconImage.h"
#include "assets/ProgramIcon.h"

namespace lightstring {
namespace {

// Takes a side length and an output path from the command line and writes the matching icon as a
// PNG. The side is parsed, looked up among the theme's sides, and only then is the icon built,
// copied pixel by pixel into a QImage and saved. Bad arguments or an unlisted side end with status
// 2, a failed save with status 1.
constexpr QRgb kTransparent = 0x00000000;

QImage toQImage(const IconImage& icon) {
  QImage image(icon.width(), icon.height(), QImage::Format_ARGB32);
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      const Rgb colour = icon.colorAt(x, y);
      // qRgb sets alpha to 255, so the mask alone decides whether a pixel is opaque or has alpha
      // 0.
      image.setPixel(
          x, y,
          icon.transparentAt(x, y) ? kTransparent : qRgb(colour.red, colour.green, colour.blue));
    }
  }
  return image;
}

// Comparing rest with end refuses trailing text: "48px" fails, although side already holds 48 by
// then.
bool parseSide(const char* text, int& side) {
  const char* end = text + std::strlen(text);
  const auto [rest, error] = std::from_chars(text, end, side);
  return error == std::errc{} && rest == end;
}

}  // namespace
}  // namespace lightstring

int main(int argc, char** argv) {
  int side = 0;
  if (argc != 3 || !lightstring::parseSide(argv[1], side)) {
    std::cerr << "usage: " << (argc > 0 ? argv[0] : "lightstring_make_icon_png")
              << " SIZE OUTPUT.png\n";
    return 2;
  }
  const auto& sides = lightstring::kThemeIconSides;
  if (std::find(sides.begin(), sides.end(), side) == sides.end()) {
    std::cerr << "lightstring_make_icon_png: the program icon has no " << side << " x " << side
              << " image\n";
    return 2;
  }
  const lightstring::IconImage icon = lightstring::themeIcon(side);
  if (!lightstring::toQImage(icon).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::cerr << "lightstring_make_icon_png: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
