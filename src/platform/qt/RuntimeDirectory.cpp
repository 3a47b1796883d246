// Keeps Qt's start-up from making a runtime directory when the session names none.
#include "RuntimeDirectory.h"

#include <QtGlobal>

namespace lightstring {
namespace {

// procfs makes no directory on request: Qt's mkdir of "<this>/runtime-<user>" fails at once.
constexpr const char* kNowhereToCreate = "/proc/self";

bool hiding = false;

}  // namespace

NoRuntimeDirectoryMade::NoRuntimeDirectoryMade() {
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
  active_ = true;
  hadTemporaryDirectory_ = qEnvironmentVariableIsSet("TMPDIR");
  temporaryDirectory_ = qgetenv("TMPDIR");
  qputenv("TMPDIR", kNowhereToCreate);
  hiding = true;
}

NoRuntimeDirectoryMade::~NoRuntimeDirectoryMade() {
  if (!active_) return;
  hiding = false;
  if (hadTemporaryDirectory_) {
    qputenv("TMPDIR", temporaryDirectory_);
  } else {
    qunsetenv("TMPDIR");
  }
}

bool NoRuntimeDirectoryMade::hides(const QString& message) {
  return hiding && message.startsWith(QLatin1String("QStandardPaths: "));
}

}  // namespace lightstring
