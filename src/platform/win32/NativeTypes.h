// What the public headers leave opaque, as the Win32 implementation defines it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

namespace lightstring {

// A picture's pixels: a 24-bit top-down DIB section, shared by every Picture that holds it and
// deleted with the last of them. The bits are kept for reading colours without a device context.
struct PictureImage {
  PictureImage() = default;
  ~PictureImage();
  PictureImage(const PictureImage&) = delete;
  PictureImage& operator=(const PictureImage&) = delete;

  HBITMAP bitmap = nullptr;
  int width = 0;
  int height = 0;
  const std::uint8_t* bits = nullptr;  // blue, green, red per pixel; rows of `stride` bytes
  int stride = 0;
};

// The memory DC that a picture's bitmap is selected into, to be read with GetPixel.
struct ScratchSurface {
  HDC dc = nullptr;
};

// A GDI region, deleted with its holder.
struct NativeRegion {
  explicit NativeRegion(HRGN region) : hrgn(region) {}
  ~NativeRegion() { DeleteObject(hrgn); }
  NativeRegion(const NativeRegion&) = delete;
  NativeRegion& operator=(const NativeRegion&) = delete;

  HRGN hrgn;
};

// The window that holds a form's or a picture box's child controls, in its client area.
struct NativeContainer {
  HWND hwnd = nullptr;
};

// A control's child window and the handler of the one event it raises (Click or Change).
struct ControlWidget {
  HWND hwnd = nullptr;
  std::string handlerName;
  std::function<void()> handler;
  std::int32_t lastValue = 0;  // a slider's position when its Change event was last raised
};

}  // namespace lightstring
