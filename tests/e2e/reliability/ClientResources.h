// The X resources one client holds (windows, pixmaps, graphics contexts...), as the server's
// X-Resource extension counts them.
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <ostream>
#include <string>

namespace lightstring::e2e {

class XConnection;

// The ids one client makes: all carry its base in the bits outside its mask.
struct ClientIds {
  XID base = 0;
  XID mask = 0;
  bool owns(XID id) const { return (id & ~mask) == base; }
};

// The ids of the client that created `window`. Throws std::runtime_error when the server lacks the
// X-Resource extension or no client owns the window.
ClientIds idsOfWindowOwner(XConnection& x, Window window);

class ClientResources {
 public:
  // The resources of the client that created `window`. Throws std::runtime_error when the server
  // lacks the X-Resource extension or no client owns the window.
  static ClientResources ofWindowOwner(XConnection& x, Window window);

  // By the name of the resource type ("WINDOW", "PIXMAP", "GC", "PICTURE"...); a type the client
  // holds none of is missing.
  const std::map<std::string, unsigned>& counts() const { return counts_; }
  unsigned count(const std::string& type) const;
  // What the server reckons the client's pixmaps take, in bytes.
  unsigned long pixmapBytes() const { return pixmapBytes_; }

 private:
  std::map<std::string, unsigned> counts_;
  unsigned long pixmapBytes_ = 0;
};

// "GC 12, PIXMAP 3, WINDOW 9; pixmaps 204800 bytes"
std::ostream& operator<<(std::ostream& out, const ClientResources& resources);

}  // namespace lightstring::e2e
