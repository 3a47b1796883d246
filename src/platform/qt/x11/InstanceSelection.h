// One program a display's screen: a selection of the program's own, owned as ICCCM owns a
// manager selection, through which a later start asks the running program for something.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <memory>

namespace lightstring::x11 {

// What another start of the program asks the running one.
enum class InstanceRequest { ShowOptions, Quit };

// The selection _LIGHTSTRING_S<screen> of the screen that DISPLAY names, held by a window of a
// connection of its own: the server gives the selection up when that connection ends, however
// the program ends, so a program that died leaves nothing behind that stops the next start.
class InstanceSelection {
 public:
  // What a claim found.
  enum class Outcome {
    Owned,          // this program now holds the selection (see the returned object)
    AskedTheOwner,  // another program holds it and has been sent the request
    NoDisplay,      // the display cannot be opened
  };
  struct Claim {
    Outcome outcome;
    std::unique_ptr<InstanceSelection> selection;  // set when Owned
  };

  // Takes the selection where no program holds it; where one does, sends it `request` instead.
  // The look and the taking happen under a server grab, so two starts at the same moment still
  // leave one owner: the later one finds the earlier one's window.
  static Claim claim(InstanceRequest request);

  // Sends `request` to the program that holds the selection on this display, if any, and waits
  // up to `wait` for it to let the selection go (it ends). False where no program holds it or
  // it still holds it after `wait`; `held` tells which.
  static bool askOwner(InstanceRequest request, std::chrono::milliseconds wait, bool& held);

  ~InstanceSelection();
  InstanceSelection(const InstanceSelection&) = delete;
  InstanceSelection& operator=(const InstanceSelection&) = delete;

  // The connection's descriptor, readable when the server has sent something.
  int fileDescriptor() const;
  // Reads what has arrived and answers it: each request to the owner window goes to `handle`; a
  // conversion of the selection is refused (it carries no data).
  void readEvents(const std::function<void(InstanceRequest)>& handle);
  // Whether the connection has broken (the X server went away): nothing arrives any more.
  bool broken() const;

 private:
  InstanceSelection(xcb_connection_t* c, xcb_window_t owner, xcb_atom_t showOptions,
                    xcb_atom_t quit);

  xcb_connection_t* c_;
  xcb_window_t owner_;
  xcb_atom_t showOptions_;
  xcb_atom_t quit_;
};

}  // namespace lightstring::x11
