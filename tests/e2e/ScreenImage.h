// Pixels of the screen as the X server shows them, read back for comparison.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "PixelMask.h"
#include "Rgb.h"
#include "shape/Rect.h"

namespace lightstring::e2e {

class XConnection;

class ScreenImage {
 public:
  // The whole screen, read with XGetImage of the root window (what is on screen, windows
  // included). Throws std::runtime_error when the server returns no image.
  static ScreenImage captureRoot(XConnection& x);
  // Only `area` (root coordinates, clipped to the screen): cheaper for frequent captures.
  static ScreenImage capture(XConnection& x, const Rect& area);
  // The framebuffer file that `Xvfb -fbdir` keeps up to date (XWD format), read without any X
  // request. Throws std::runtime_error on a file it cannot read.
  static ScreenImage fromXwdFile(const std::filesystem::path& file);
  // A binary PPM (P6, maxval 255) of the pixels of `origin`'s area onwards, as a Wayland
  // screenshot tool writes it. Throws std::runtime_error on a file it cannot read.
  static ScreenImage fromPpmFile(const std::filesystem::path& file, int originX, int originY);

  // The captured area in root coordinates.
  const Rect& area() const { return area_; }
  bool contains(int x, int y) const { return area_.contains(x, y); }
  // The colour at (x, y) in root coordinates; throws std::out_of_range outside area().
  Rgb pixel(int x, int y) const;

  // The pixels of `region` (root coordinates) whose colour satisfies `test`, as a mask with
  // region's top-left corner at (0, 0). Points outside the captured area are never in it.
  PixelMask select(const Rect& region, const std::function<bool(Rgb)>& test) const;
  // Shorthand: the pixels of `region` that are not `colour`.
  PixelMask notColour(const Rect& region, Rgb colour) const;

  // Same area, same pixels.
  friend bool operator==(const ScreenImage&, const ScreenImage&) = default;

  // Writes a binary PPM, for looking at a failure; false when the file cannot be written.
  bool savePpm(const std::filesystem::path& file) const;

 private:
  ScreenImage(Rect area, std::vector<std::uint32_t> pixels);

  Rect area_;
  std::vector<std::uint32_t> pixels_;  // 0xRRGGBB, row by row
};

}  // namespace lightstring::e2e
