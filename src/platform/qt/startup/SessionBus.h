// Keeps Qt from starting a session bus of its own when the session gives none.
#pragma once

namespace lightstring {

// When neither DBUS_SESSION_BUS_ADDRESS nor the standard socket $XDG_RUNTIME_DIR/bus names a
// session bus, libdbus would autolaunch one through dbus-launch, which writes under ~/.dbus and
// leaves a dbus-daemon running after the program ends. This names an address that connects to
// nothing instead, so Qt's accessibility and platform theme go without a bus. A bus that the
// session gives is used as before. Call before the QApplication is made.
void refuseSessionBusAutolaunch();

}  // namespace lightstring
