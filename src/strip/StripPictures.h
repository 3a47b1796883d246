// The light string's pictures as the strip window holds them.
#pragma once

#include "platform/Picture.h"

namespace lightstring {

struct StripPictures {
  Picture unlit;
  Picture frameA;
  Picture frameB;

  // Draws the three pictures of the light string.
  static StripPictures draw();
};

}  // namespace lightstring
