// One client connection to an X display, with the atoms the helpers ask for.
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <string>

namespace lightstring::e2e {

class XConnection {
 public:
  // Opens `displayName` (":93"); throws std::runtime_error when it cannot.
  explicit XConnection(const std::string& displayName);
  ~XConnection();

  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  Display* display() const { return display_; }
  int screen() const { return DefaultScreen(display_); }
  Window root() const { return RootWindow(display_, screen()); }
  int screenWidth() const { return DisplayWidth(display_, screen()); }
  int screenHeight() const { return DisplayHeight(display_, screen()); }

  // The atom of `name`, created if the server does not know it yet.
  Atom atom(const std::string& name);
  // The name of `atom`, or "" for None or an unknown atom.
  std::string atomName(Atom atom);

  // Waits until the server has handled every request sent so far.
  void sync() const { XSync(display_, False); }

 private:
  Display* display_;
  std::map<std::string, Atom> atoms_;
};

}  // namespace lightstring::e2e
