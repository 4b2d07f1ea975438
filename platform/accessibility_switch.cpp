// Following the accessibility switch: the bridge's own reading of it, run
// again on each change the bus launcher signals.
#include "platform/accessibility_switch.h"

#include <QtGlobal>

// Qt 6.8's bridge follows the switch itself.
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <QtCore/private/qobject_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qspiaccessiblebridge_p.h>
#include <qpa/qplatformintegration.h>

namespace {

// The bridge's connection to the accessibility bus (Qt's DBusConnection,
// whose class is not exported): the object whose switch changes the bridge
// listens to, and whose slot serviceRegistered() reads the switch and
// connects or turns accessibility off. Null when there is none, or when it
// does not watch org.a11y.Bus on the session bus (then it has no service
// watcher: no session bus, or AT_SPI_BUS_ADDRESS given).
QObject* SwitchReader() {
  QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
  auto* bridge =
      integration ? dynamic_cast<QSpiAccessibleBridge*>(integration->accessibility()) : nullptr;
  if (!bridge) {
    return nullptr;
  }
  for (QObject* sender : QObjectPrivate::get(bridge)->senderList()) {
    if (sender && sender->metaObject()->indexOfSlot("serviceRegistered()") >= 0 &&
        sender->metaObject()->indexOfSignal("enabledChanged(bool)") >= 0 &&
        sender->findChild<QDBusServiceWatcher*>(QString(), Qt::FindDirectChildrenOnly)) {
      return sender;
    }
  }
  return nullptr;
}

} // namespace

void FollowAccessibilitySwitch() {
  QObject* reader = SwitchReader();
  if (!reader) {
    return;
  }
  // From any sender on the session bus: the slot reads the switch itself
  // from org.a11y.Bus, whoever signalled. The slot takes none of the
  // signal's arguments, which QtDBus allows.
  QDBusConnection::sessionBus().connect(
      QString(), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("PropertiesChanged"), QStringList{QStringLiteral("org.a11y.Status")},
      QString(), reader, SLOT(serviceRegistered()));
}

#else

void FollowAccessibilitySwitch() {}

#endif
