// Saying a line: announced from the notification on Qt 6.8 and later;
// before, the notification renamed, then reported shown.
#include "platform/announcement.h"

#include <QAccessible>
#include <QWidget>
#include <QWindow>

TAnnouncement::TAnnouncement(const QWidget& client) : client_(client) {}

void TAnnouncement::Say(const QString& line) {
  if (!QAccessible::isActive()) {
    return;
  }
  line_ = line;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  // Qt 6.8 announces a line itself, and Orca 48 speaks it as it stands.
  QAccessibleAnnouncementEvent announced(this, line);
  QAccessible::updateAccessibility(&announced);
#else
  // A reader that keeps names (libatspi does by default; Orca does not)
  // learns the new one before the showing asks for it.
  QAccessibleEvent renamed(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&renamed);
  QAccessibleEvent shown(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
#endif
}

QWindow* TAnnouncement::window() const {
  return client_.window()->windowHandle();
}

QAccessibleInterface* TAnnouncement::parent() const {
  return QAccessible::queryAccessibleInterface(const_cast<QWidget*>(&client_));
}

QString TAnnouncement::text(QAccessible::Text t) const {
  return t == QAccessible::Name ? line_ : QString();
}

QAccessible::State TAnnouncement::state() const {
  // Never drawn: flat review and mouse review pass it by.
  QAccessible::State state;
  state.invisible = true;
  state.readOnly = true;
  return state;
}
