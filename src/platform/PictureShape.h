// The shape builder over a form's picture.
#pragma once

#include <cstdint>
#include <optional>

#include "Picture.h"
#include "shape/Region.h"

namespace lightstring {

// The region of picture's pixels whose colour is not colorKey. The empty result when the picture
// cannot be read (a null picture). Throws RuntimeError::overflow() for a picture too large for the
// builder's 16-bit counters.
std::optional<Region> BuildShapeRegion(const Picture& picture, const std::int32_t& colorKey);

}  // namespace lightstring
