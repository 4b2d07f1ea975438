// Saying a line: the notification renamed, then reported shown.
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
  // A reader that keeps names (libatspi does by default; Orca does not)
  // learns the new one before the showing asks for it.
  QAccessibleEvent renamed(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&renamed);
  QAccessibleEvent shown(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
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
