// What the AT-SPI bridge of Qt 6.4 tells a screen reader when a control changes, mended.
#include "AtSpiChanges.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantMap>

namespace lightstring::AtSpiChanges {
namespace {

// The connection to the accessibility bus that Qt's bridge opens under this name, and the object
// paths it gives the accessible objects.
constexpr const char* kBridgeConnection = "a11y";
constexpr const char* kObjectPathPrefix = "/org/a11y/atspi/accessible/";

QAccessible::UpdateHandler qtHandler = nullptr;

void toQtBridge(QAccessibleEvent* event);

void filter(QAccessibleEvent* event) {
  QAccessibleInterface* object = event->accessibleInterface();
  if (!object) {
    toQtBridge(event);
    return;
  }
  if (event->type() == QAccessible::ValueChanged && object->role() == QAccessible::Slider &&
      !object->text(QAccessible::Description).isEmpty()) {
    return;  // the description change that follows says it in words
  }
  if (event->type() != QAccessible::DescriptionChanged) {
    toQtBridge(event);
    return;
  }
  QDBusConnection bus(QString::fromLatin1(kBridgeConnection));
  if (!bus.isConnected()) return;
  const QString path =
      QString::fromLatin1(kObjectPathPrefix) + QString::number(QAccessible::uniqueId(object));
  QDBusMessage signal = QDBusMessage::createSignal(
      path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
  signal << QStringLiteral("accessible-description") << 0 << 0
         << QVariant::fromValue(QDBusVariant(object->text(QAccessible::Description)))
         << QVariantMap();
  bus.send(signal);
}

// Qt hands every event to the one handler installed, and to its own bridge only when there is
// none: so the filter steps aside while Qt's bridge takes the event.
void toQtBridge(QAccessibleEvent* event) {
  if (qtHandler) {
    qtHandler(event);
    return;
  }
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(filter);
}

}  // namespace

void install() { qtHandler = QAccessible::installUpdateHandler(filter); }

}  // namespace lightstring::AtSpiChanges
