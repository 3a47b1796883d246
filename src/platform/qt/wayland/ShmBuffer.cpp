// Frames in memory shared with the compositor, through a sealed memory file.
#include "ShmBuffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <span>

namespace lightstring::wayland {

void drawFrame(std::span<std::uint32_t> pixels, const QSize& bufferSize, int scale,
               const QImage& picture, const std::vector<Rect>& shape) {
  // Zero is fully transparent, so what no rectangle covers stays clear. Overlapping rectangles
  // write the same values twice, so their order does not matter.
  std::fill(pixels.begin(), pixels.end(), 0u);
  const auto width = static_cast<std::size_t>(bufferSize.width());
  for (const Rect& rect : shape) {
    // The bounds are in surface coordinates, hence the division by scale: x must stay inside both
    // the picture's row and the buffer's.
    const int right = std::min({rect.right, picture.width(), bufferSize.width() / scale});
    const int bottom = std::min({rect.bottom, picture.height(), bufferSize.height() / scale});
    for (int y = std::max(rect.top, 0); y < bottom; ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
      for (int x = std::max(rect.left, 0); x < right; ++x) {
        // With alpha at 255 the premultiplied colour equals the plain one, so the picture's
        // colours need no conversion.
        const std::uint32_t opaque = row[x] | 0xFF000000u;
        for (int dy = 0; dy < scale; ++dy) {
          const auto line = static_cast<std::size_t>(y * scale + dy) * width;
          const auto first = line + static_cast<std::size_t>(x * scale);
          std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(first), scale, opaque);
        }
      }
    }
  }
}

std::unique_ptr<ShmBuffer> ShmBuffer::make(wl_shm* shm, const QSize& size, int scale,
                                           const QImage& picture, const std::vector<Rect>& shape) {
  const QSize bufferSize = size * scale;
  const int stride = bufferSize.width() * 4;
  const int bytes = stride * bufferSize.height();
  if (bytes <= 0) return nullptr;
  // Without MFD_ALLOW_SEALING the file could not take the seals added below.
  const int fd = memfd_create("lightstring-frame", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return nullptr;
  // A new memory file is empty: it needs its length before it is mapped.
  if (ftruncate(fd, bytes) != 0) {
    close(fd);
    return nullptr;
  }
  void* memory =
      mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  drawFrame(std::span(static_cast<std::uint32_t*>(memory), static_cast<std::size_t>(bytes) / 4),
            bufferSize, scale, picture, shape);
  munmap(memory, static_cast<std::size_t>(bytes));
  // The frame never changes: the compositor may rely on its size.
  fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, bytes);
  wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, bufferSize.width(), bufferSize.height(),
                                                stride, WL_SHM_FORMAT_ARGB8888);
  // The buffer keeps the pool's memory alive at the compositor, and libwayland sends its own
  // duplicate of the descriptor, so both can go here.
  wl_shm_pool_destroy(pool);
  close(fd);
  return std::unique_ptr<ShmBuffer>(new ShmBuffer(buffer));
}

ShmBuffer::~ShmBuffer() { wl_buffer_destroy(buffer_); }

}  // namespace lightstring::wayland
