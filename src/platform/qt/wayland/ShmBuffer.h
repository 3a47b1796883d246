// A frame of a layer surface in shared memory: made once, attached as often as it is shown.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "shape/Rect.h"

struct wl_buffer;
struct wl_shm;

namespace lightstring::wayland {

class ShmBuffer {
 public:
  // `size` pixels (surface coordinates) at `scale` buffer pixels each way: `picture` (RGB32) from
  // the top-left, opaque inside `shape`'s rectangles, and transparent everywhere else (the rest of
  // the picture, and all that lies outside it). Null when the memory cannot be had.
  static std::unique_ptr<ShmBuffer> make(wl_shm* shm, const QSize& size, int scale,
                                         const QImage& picture, const std::vector<Rect>& shape);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  wl_buffer* buffer() const { return buffer_; }

 private:
  explicit ShmBuffer(wl_buffer* buffer) : buffer_(buffer) {}
  wl_buffer* buffer_;
};

// The pixels of such a frame, row by row (stride = width * 4), as make() puts them into the
// shared memory: premultiplied ARGB32, which on Wayland is ARGB8888 in the machine's order.
void drawFrame(std::span<std::uint32_t> pixels, const QSize& bufferSize, int scale,
               const QImage& picture, const std::vector<Rect>& shape);

}  // namespace lightstring::wayland
