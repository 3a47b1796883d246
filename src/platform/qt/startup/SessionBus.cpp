// Keeps Qt from starting a session bus of its own when the session gives none.
#include "SessionBus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QtGlobal>

namespace lightstring {
namespace {

// libdbus's own test for the user's bus: a socket at $XDG_RUNTIME_DIR/bus that this user owns.
bool hasStandardSessionSocket() {
  const QByteArray runtimeDirectory = qgetenv("XDG_RUNTIME_DIR");
  if (runtimeDirectory.isEmpty()) return false;
  struct stat status {};
  const QByteArray socket = runtimeDirectory + "/bus";
  return stat(socket.constData(), &status) == 0 && S_ISSOCK(status.st_mode) &&
         status.st_uid == getuid();
}

}  // namespace

void refuseSessionBusAutolaunch() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || hasStandardSessionSocket()) {
    return;
  }
  // No transport of libdbus goes by this name: connecting fails at once and quietly, and an
  // address that is set is never autolaunched.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

}  // namespace lightstring
