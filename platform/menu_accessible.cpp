// A menu item's interface: its place in the bar or the submenu, its states
// as Qt gives a menu item's, its submenu as its one child, and its action.
#include "platform/menu_accessible.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QWindow>

namespace {

// Builds each menu item's interface on demand from a TMenuAction and the widget that shows it,
// keeping no copy of their state. Making an action installs the factory; when Qt asks for an
// object's interface, the factory wraps a TMenuAction and declines anything else. Navigation then
// goes up to the owning bar or popup and down to the submenu, if there is one, while doAction acts
// on the names that actionNames gives. Action and owner are both held weakly, so the interface
// turns invalid once either is gone.
class TMenuItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
  explicit TMenuItemAccessible(TMenuAction& action) : action_(&action) {}

  bool isValid() const override { return action_ && action_->Owner(); }
  QObject* object() const override { return action_; }
  QWindow* window() const override {
    QWidget* owner = action_->Owner();
    // Null until the top-level window has a native window.
    return owner ? owner->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(action_->Owner());
  }
  int childCount() const override { return action_->menu() ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && action_->menu() ? QAccessible::queryAccessibleInterface(action_->menu())
                                         : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // Compared by the object behind the interface, so any interface of the submenu is found at 0;
    // anything else gives -1.
    return child && action_->menu() && child->object() == action_->menu() ? 0 : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QAccessibleInterface* menu = child(0);
    return menu && menu->rect().contains(x, y) ? menu : nullptr;
  }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? action_->AccessibleName() : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    QWidget* owner = action_->Owner();
    QRect place;
    if (auto* bar = qobject_cast<QMenuBar*>(owner)) {
      place = bar->actionGeometry(action_);
    } else if (auto* menu = qobject_cast<QMenu*>(owner)) {
      place = menu->actionGeometry(action_);
    }
    // An action's geometry is relative to its bar or popup, while assistive technology expects
    // screen coordinates: an item at (40, 0) in a bar whose corner is at (100, 50) is reported at
    // (140, 50).
    return owner ? place.translated(owner->mapToGlobal(QPoint(0, 0))) : QRect();
  }
  QAccessible::Role role() const override { return QAccessible::MenuItem; }
  QAccessible::State state() const override {
    QAccessible::State state;
    QWidget* owner = action_->Owner();
    // An item of a closed popup counts as invisible even though its action is visible.
    if (!owner || !owner->isVisible() || !action_->isVisible()) {
      state.invisible = true;
    }
    if (auto* bar = qobject_cast<QMenuBar*>(owner)) {
      state.focused = bar->activeAction() == action_;
    } else if (auto* menu = qobject_cast<QMenu*>(owner)) {
      state.focused = menu->activeAction() == action_;
    }
    if (owner && owner->style()->styleHint(QStyle::SH_Menu_MouseTracking)) {
      state.hotTracked = true;
    }
    state.disabled = !action_->isEnabled();
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast matters: with two base classes, the action part lies at its own address inside the
    // object, and a bare `this` turned into void* would point at the other part.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }

  // QAccessibleActionInterface: a submenu's item shows it (or hides it
  // when shown), a command's runs it.
  QStringList actionNames() const override {
    return {action_->menu() ? showMenuAction() : pressAction()};
  }
  void doAction(const QString& name) override {
    if (!action_->isEnabled()) {
      return;
    }
    // A press on an item with a submenu still triggers the action, but TMenuItem ignores that
    // signal once it has a submenu.
    if (name == pressAction()) {
      action_->trigger();
    } else if (name == showMenuAction()) {
      if (action_->menu() && action_->menu()->isVisible()) {
        action_->menu()->hide();
      } else if (auto* bar = qobject_cast<QMenuBar*>(action_->Owner())) {
        // Opening goes through the widget that shows the item, which makes it the active one, the
        // same that state() reports as focused.
        bar->setActiveAction(action_);
      } else if (auto* menu = qobject_cast<QMenu*>(action_->Owner())) {
        menu->setActiveAction(action_);
      }
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
  // Null once the action is destroyed; isValid() must hold before the item's text, place or state
  // is asked for.
  QPointer<TMenuAction> action_;
};

// TMenuAction has no Q_OBJECT, so Qt passes its base's class name; only the dynamic_cast tells it
// from other actions, and nullptr leaves those to other factories.
QAccessibleInterface* MenuItemFactory(const QString&, QObject* object) {
  // Asked once per class name up the object's hierarchy; the first answer
  // counts.
  if (auto* action = dynamic_cast<TMenuAction*>(object)) {
    return new TMenuItemAccessible(*action);
  }
  return nullptr;
}

} // namespace

// The owner is also the action's QObject parent and so deletes it.
TMenuAction::TMenuAction(const QString& text, const QString& accessibleName, QWidget* owner)
    : QAction(text, owner), accessibleName_(accessibleName), owner_(owner) {
  // Before the first interface is made for an action: Qt keeps it. Qt
  // installs a factory once however often it is given.
  QAccessible::installFactory(MenuItemFactory);
}
