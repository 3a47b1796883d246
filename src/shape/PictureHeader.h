// The size fields of a bitmap's header, as the shape builder reads them.
#pragma once

#include <cstdint>

namespace lightstring {

// The two fields of the Win32 BITMAP structure that the builder uses. Zero-initialised: a header
// that cannot be read leaves both at 0.
struct PictureHeader {
  std::int32_t bmWidth = 0;
  std::int32_t bmHeight = 0;
};

}  // namespace lightstring
