// Keeps Qt from making a runtime directory when the session names none.
#include "RuntimeDirectory.h"

#include <QtGlobal>

namespace lightstring {
namespace {

// procfs makes no directory on request: Qt's mkdir of "<this>/runtime-<user>" fails at once.
constexpr const char* kNowhereToCreate = "/proc/self";

bool kept = false;

}  // namespace

void keepQtFromMakingRuntimeDirectory() {
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
  qputenv("TMPDIR", kNowhereToCreate);
  kept = true;
}

bool hidesQtWarning(const QString& message) {
  return kept && message.startsWith(QLatin1String("QStandardPaths: "));
}

}  // namespace lightstring
