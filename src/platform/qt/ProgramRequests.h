// What the running program is asked from outside: to end (SIGTERM, SIGINT, a --stop, the session
// manager), or, by a later start, to show its options window.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

#include "x11/InstanceSelection.h"

namespace lightstring {

class ProgramRequests : public QObject {
 public:
  // `selection` is the program's own on the display (null where it has none: not on X11).
  // A request to show the options window goes to `showOptions`. An end closes every window, so
  // that each form is unloaded as at the end of the session, and leaves the event loop with
  // status 0. Also tells a session manager not to start the program again at the next login.
  ProgramRequests(std::unique_ptr<x11::InstanceSelection> selection,
                  std::function<void()> showOptions);
  ~ProgramRequests() override;

 private:
  void end();
  void readSelection();
  void readSignals();

  std::unique_ptr<x11::InstanceSelection> selection_;
  std::function<void()> showOptions_;
  std::unique_ptr<QSocketNotifier> selectionNotifier_;
  std::unique_ptr<QSocketNotifier> signalNotifier_;
};

}  // namespace lightstring
