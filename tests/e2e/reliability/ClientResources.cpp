// The X resources of one client, through XResQueryClients and XResQueryClientResources.
#include "ClientResources.h"

#include <X11/extensions/XRes.h>

#include <stdexcept>

#include "XConnection.h"

namespace lightstring::e2e {

ClientResources ClientResources::ofWindowOwner(XConnection& x, Window window) {
  Display* display = x.display();
  int eventBase = 0;
  int errorBase = 0;
  if (!XResQueryExtension(display, &eventBase, &errorBase)) {
    throw std::runtime_error("the X server has no X-Resource extension");
  }
  int clientCount = 0;
  XResClient* clients = nullptr;
  if (!XResQueryClients(display, &clientCount, &clients)) {
    throw std::runtime_error("XResQueryClients failed");
  }
  // A client's resources all carry its base in the bits outside its mask.
  XID base = 0;
  bool found = false;
  for (int i = 0; i < clientCount && !found; ++i) {
    if ((window & ~clients[i].resource_mask) == clients[i].resource_base) {
      base = clients[i].resource_base;
      found = true;
    }
  }
  XFree(clients);
  if (!found) throw std::runtime_error("no client owns window " + std::to_string(window));

  ClientResources resources;
  int typeCount = 0;
  XResType* types = nullptr;
  if (!XResQueryClientResources(display, base, &typeCount, &types)) {
    throw std::runtime_error("XResQueryClientResources failed");
  }
  for (int i = 0; i < typeCount; ++i) {
    if (types[i].count > 0) resources.counts_[x.atomName(types[i].resource_type)] = types[i].count;
  }
  XFree(types);
  XResQueryClientPixmapBytes(display, base, &resources.pixmapBytes_);
  return resources;
}

unsigned ClientResources::count(const std::string& type) const {
  const auto found = counts_.find(type);
  return found == counts_.end() ? 0 : found->second;
}

std::ostream& operator<<(std::ostream& out, const ClientResources& resources) {
  const char* separator = "";
  for (const auto& [type, count] : resources.counts()) {
    out << separator << type << " " << count;
    separator = ", ";
  }
  return out << "; pixmaps " << resources.pixmapBytes() << " bytes";
}

}  // namespace lightstring::e2e
