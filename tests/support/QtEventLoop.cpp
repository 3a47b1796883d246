// Running Qt's events for a while.
#include <QTest>

#include "EventLoop.h"

namespace lightstring {

void runEventsFor(std::chrono::milliseconds duration) {
  QTest::qWait(static_cast<int>(duration.count()));
}

}  // namespace lightstring
