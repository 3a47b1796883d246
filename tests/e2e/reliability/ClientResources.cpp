// The X resources of one client, through XResQueryClients and XResQueryClientResources.
#include "ClientResources.h"

#include <X11/extensions/XRes.h>

#include <optional>
#include <stdexcept>

#include "XConnection.h"

namespace lightstring::e2e {

// Masks `window` against each client's id range and stops at the first match. With base 0x400000
// and mask 0x1fffff, window 0x400007 gives 0x400000, which equals the base, so that client owns
// it.
ClientIds idsOfWindowOwner(XConnection& x, Window window) {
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
  std::optional<ClientIds> found;
  for (int i = 0; i < clientCount && !found; ++i) {
    const ClientIds ids{clients[i].resource_base, clients[i].resource_mask};
    if (ids.owns(window)) found = ids;
  }
  // `found` holds a copy, so the list can go before the check below, and the throw does not leak
  // it.
  XFree(clients);
  if (!found) throw std::runtime_error("no client owns window " + std::to_string(window));
  return *found;
}

ClientResources ClientResources::ofWindowOwner(XConnection& x, Window window) {
  Display* display = x.display();
  // This call also throws when the extension is missing, so the queries below run only where the
  // server has it.
  const XID base = idsOfWindowOwner(x, window).base;

  ClientResources resources;
  int typeCount = 0;
  XResType* types = nullptr;
  if (!XResQueryClientResources(display, base, &typeCount, &types)) {
    throw std::runtime_error("XResQueryClientResources failed");
  }
  for (int i = 0; i < typeCount; ++i) {
    // Types with a zero count are left out, which keeps the promise that counts() lacks what the
    // client does not hold.
    if (types[i].count > 0) resources.counts_[x.atomName(types[i].resource_type)] = types[i].count;
  }
  XFree(types);
  XResQueryClientPixmapBytes(display, base, &resources.pixmapBytes_);
  return resources;
}

// Looks up with find because operator[] would insert the missing type and cannot be used on a
// const map.
unsigned ClientResources::count(const std::string& type) const {
  const auto found = counts_.find(type);
  return found == counts_.end() ? 0 : found->second;
}

// The map is sorted by type name, so equal counts print alike. With no types the text starts at ";
// pixmaps".
std::ostream& operator<<(std::ostream& out, const ClientResources& resources) {
  const char* separator = "";
  for (const auto& [type, count] : resources.counts()) {
    out << separator << type << " " << count;
    separator = ", ";
  }
  return out << "; pixmaps " << resources.pixmapBytes() << " bytes";
}

}  // namespace lightstring::e2e
