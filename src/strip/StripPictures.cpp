// The light string's pictures, turned from the artwork's bitmaps into pictures.
#include "StripPictures.h"

#include <vector>

#include "assets/LightString.h"

namespace lightstring {
namespace {

Picture toPicture(const Bitmap& bitmap) {
  std::vector<std::uint32_t> colorRefs;
  colorRefs.reserve(bitmap.pixels().size());
  for (const Rgb& pixel : bitmap.pixels()) colorRefs.push_back(pixel.toColorRef());
  return Picture::fromColorRefs(bitmap.width(), bitmap.height(), colorRefs);
}

}  // namespace

StripPictures StripPictures::draw() {
  return {toPicture(unlitPicture()), toPicture(lightstring::frameA()),
          toPicture(lightstring::frameB())};
}

}  // namespace lightstring
