// The common-dialog control, kept only as a holder of a colour: it never opens a dialog.
#pragma once

#include <cstdint>

namespace lightstring {

// Holds the Color property and gives it back unchanged.
class CommonDialog {
 public:
  void setColor(std::int32_t color) { color_ = color; }
  std::int32_t color() const { return color_; }

 private:
  std::int32_t color_ = 0;
};

}  // namespace lightstring
