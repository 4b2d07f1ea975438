// The client area's accessible interface: Qt's for a widget, one child more.
#include "platform/client_area_accessible.h"

#include "platform/client_area.h"

namespace {

QAccessibleInterface* ClientAreaFactory(const QString&, QObject* object) {
  // Asked once per class name up the object's hierarchy; the first answer
  // counts.
  if (auto* client = dynamic_cast<TClientArea*>(object)) {
    return new TClientAreaAccessible(*client);
  }
  return nullptr;
}

} // namespace

TClientAreaAccessible::TClientAreaAccessible(TClientArea& client)
    : QAccessibleWidget(&client, QAccessible::Client), client_(client) {}

int TClientAreaAccessible::childCount() const {
  return QAccessibleWidget::childCount() + (Extra() ? 1 : 0);
}

QAccessibleInterface* TClientAreaAccessible::child(int index) const {
  const int widgets = QAccessibleWidget::childCount();
  if (index < widgets) {
    return QAccessibleWidget::child(index);
  }
  return index == widgets ? Extra() : nullptr;
}

int TClientAreaAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (child && child == Extra()) {
    return QAccessibleWidget::childCount();
  }
  return QAccessibleWidget::indexOfChild(child);
}

QAccessibleInterface* TClientAreaAccessible::childAt(int x, int y) const {
  if (QAccessibleInterface* widget = QAccessibleWidget::childAt(x, y)) {
    return widget;
  }
  QAccessibleInterface* extra = Extra();
  return extra && extra->rect().contains(x, y) ? extra : nullptr;
}

QAccessibleInterface* TClientAreaAccessible::Extra() const {
  return client_.AccessibleChild ? client_.AccessibleChild() : nullptr;
}

void InstallClientAreaAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(ClientAreaFactory);
    return true;
  }();
  static_cast<void>(installed);
}
