// A window that the X11 edge keeps at a place and above the managed windows: what the edge asks
// of it, and tells it.
#pragma once

#include <QRect>
#include <cstdint>

namespace lightstring::x11 {

// The edge knows a kept window by this object, not by its native window, which may be made anew
// (a new visual, say): it asks for the native window each time it looks. The window does its own
// moving; the edge restacks it, a request the X server carries out at once for a window that no
// manager manages.
class KeptWindow {
 public:
  // The native window now, or 0 while there is none.
  virtual std::uint32_t nativeWindow() const = 0;
  // Where the window belongs, in root coordinates: told on keep() and when the monitors change.
  virtual void belongsAt(const QRect& place) = 0;

 protected:
  ~KeptWindow() = default;
};

}  // namespace lightstring::x11
