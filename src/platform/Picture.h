// A picture as forms and picture boxes hold it: shared, never changed, copied by reference.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "shape/ColorRef.h"

namespace lightstring {

struct PictureImage;  // the platform's own image, defined by its implementation

// A picture. Copying a Picture shares its pixels: assigning a picture to a form or a picture box
// copies no pixels. A default-constructed Picture holds nothing.
class Picture {
 public:
  Picture() = default;

  // A picture of width x height pixels from colours in the window system's encoding (red in the low
  // byte, then green, then blue), row 0 first. colorRefs must hold width * height values.
  static Picture fromColorRefs(int width, int height, std::span<const std::uint32_t> colorRefs);

  bool isNull() const { return !image_; }
  int width() const;
  int height() const;

  // The colour at (x, y), or kColorInvalid, which equals no colour, outside the picture (or for a
  // null picture).
  ColorRef colorAt(int x, int y) const;

  // True when both pictures share one image: the same pixels, not merely equal ones.
  bool sharesImageWith(const Picture& other) const { return image_ && image_ == other.image_; }

  const PictureImage* image() const { return image_.get(); }

 private:
  explicit Picture(std::shared_ptr<const PictureImage> image) : image_(std::move(image)) {}
  std::shared_ptr<const PictureImage> image_;
};

}  // namespace lightstring
