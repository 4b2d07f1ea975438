// The client area's accessible interface: Qt's for a widget, one child more.
#include "platform/client_area_accessible.h"

#include "platform/announcement.h"
#include "platform/client_area.h"

namespace {

// Puts up to two children that have no widget behind the ones Qt lists for the client area. The
// factory hands Qt this interface for a TClientArea, and each index is then split at
// QAccessibleWidget::childCount(): below it Qt answers, from it on Added does. Both extras are
// asked of the client area afresh on each call, so counts and indexes shift when one appears.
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
  return QAccessibleWidget::childCount() + AddedCount();
}

QAccessibleInterface* TClientAreaAccessible::child(int index) const {
  const int widgets = QAccessibleWidget::childCount();
  if (index < widgets) {
    return QAccessibleWidget::child(index);
  }
  // With three widgets and both extras, index 3 becomes 0, the supplied child, and 4 becomes 1,
  // the spoken line; 5 gives nullptr.
  return Added(index - widgets);
}

int TClientAreaAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (child) {
    const int widgets = QAccessibleWidget::childCount();
    for (int added = 0; added < AddedCount(); ++added) {
      if (Added(added) == child) {
        return widgets + added;
      }
    }
  }
  return QAccessibleWidget::indexOfChild(child);
}

QAccessibleInterface* TClientAreaAccessible::focusChild() const {
  // Without this test the supplied child's focus would be reported even while another widget has
  // the keyboard.
  if (client_.hasFocus()) {
    if (QAccessibleInterface* extra = Extra()) {
      if (QAccessibleInterface* focus = extra->focusChild()) {
        return focus;
      }
    }
  }
  return QAccessibleWidget::focusChild();
}

QAccessibleInterface* TClientAreaAccessible::childAt(int x, int y) const {
  if (QAccessibleInterface* widget = QAccessibleWidget::childAt(x, y)) {
    return widget;
  }
  // The spoken line is not tried here, so no screen point leads to it.
  QAccessibleInterface* extra = Extra();
  return extra && extra->rect().contains(x, y) ? extra : nullptr;
}

QAccessibleInterface* TClientAreaAccessible::Extra() const {
  return client_.AccessibleChild ? client_.AccessibleChild() : nullptr;
}

QAccessibleInterface* TClientAreaAccessible::Added(int index) const {
  QAccessibleInterface* extra = Extra();
  if (extra && index == 0) {
    return extra;
  }
  // Without a supplied child the spoken line moves up to index 0.
  return index == (extra ? 1 : 0) ? client_.Announcement() : nullptr;
}

int TClientAreaAccessible::AddedCount() const {
  return (Extra() ? 1 : 0) + (client_.Announcement() ? 1 : 0);
}

void InstallClientAreaAccessibility() {
  // The static's initializer runs on the first call only, so later forms install nothing more.
  static const bool installed = [] {
    QAccessible::installFactory(ClientAreaFactory);
    return true;
  }();
  static_cast<void>(installed);
}
