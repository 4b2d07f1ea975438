// How assistive technology reads the menu's items: as Qt reads a menu
// item, but named after the caption without the spaces that pad it on the
// screen ("   Пауза   " reads "Пауза"), so that a screen reader neither
// speaks nor brailles them.
#pragma once

#include <QAction>
#include <QPointer>
#include <QString>

class QWidget;

// A menu item's action, shown in `owner` (the bar or a submenu).
class TMenuAction final : public QAction {
public:
  TMenuAction(const QString& text, const QString& accessibleName, QWidget* owner);

  const QString& AccessibleName() const { return accessibleName_; }
  QWidget* Owner() const { return owner_; }

private:
  QString accessibleName_;
  QPointer<QWidget> owner_;
};
