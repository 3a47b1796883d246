// One client connection to an X display, with the atoms the helpers ask for.
#include "XConnection.h"

#include <stdexcept>

#include "XErrorTrap.h"

namespace lightstring::e2e {

// Owns one display connection and turns names into atoms through a cache, so that a repeated
// lookup costs no round trip to the server.
XConnection::XConnection(const std::string& displayName) {
  XErrorTrap::installRecorder();
  display_ = XOpenDisplay(displayName.c_str());
  if (display_ == nullptr) throw std::runtime_error("cannot open X display " + displayName);
}

XConnection::~XConnection() { XCloseDisplay(display_); }

Atom XConnection::atom(const std::string& name) {
  const auto known = atoms_.find(name);
  if (known != atoms_.end()) return known->second;
  const Atom atom = XInternAtom(display_, name.c_str(), False);
  atoms_.emplace(name, atom);
  return atom;
}

std::string XConnection::atomName(Atom atom) {
  if (atom == None) return {};
  XErrorTrap trap(display_);
  char* name = XGetAtomName(display_, atom);
  // An atom the server does not know raises BadAtom, which the trap absorbs, so the caller gets an
  // empty name.
  if (name == nullptr || trap.caughtError()) return {};
  std::string result(name);
  XFree(name);
  return result;
}

}  // namespace lightstring::e2e
