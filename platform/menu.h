// The main menu: a bar of items, each either a command or a submenu of
// further items.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

class TMenuItem {
public:
  TMenuItem(const TMenuItem&) = delete;
  TMenuItem& operator=(const TMenuItem&) = delete;
  ~TMenuItem();

  // Exactly as given, spaces included, as the menu shows it; assistive
  // technology reads it without the spaces around it.
  const QString& Caption() const { return caption_; }

  // A plain item: run when it is chosen. An item with a submenu: run each
  // time the submenu opens, by mouse or keyboard, before it is shown, so the
  // handler can still change what it will show.
  std::function<void()> OnClick;

  // A child item at the end of this item's submenu; the first child turns the
  // item into a submenu. The reference stays valid as long as the menu.
  TMenuItem& Add(const QString& caption);

  // The Qt action behind the item (tests drive it); nullptr once the Qt side
  // is gone.
  QAction* Action() const;
  // nullptr for a plain item.
  QMenu* Submenu() const;

private:
  friend class TMainMenu;
  // The action is shown in container (the bar or the parent's submenu), which
  // owns it; a submenu made for this item is owned by container too.
  TMenuItem(const QString& caption, QAction* action, QWidget* container);

  QString caption_;
  QPointer<QAction> action_;
  QPointer<QWidget> container_;
  QPointer<QMenu> submenu_;
  std::vector<std::unique_ptr<TMenuItem>> children_;
};

class TMainMenu {
public:
  TMainMenu();
  TMainMenu(const TMainMenu&) = delete;
  TMainMenu& operator=(const TMainMenu&) = delete;
  // Deletes the bar, and with it every Qt object of the menu, so no Qt signal
  // can reach an item that is gone; safe whether or not a form took the bar.
  ~TMainMenu();

  // A top-level item of the bar, added left to right.
  TMenuItem& Add(const QString& caption);

  // The bar, in Liberation Sans at 11 pixels. Owned by the form once the form
  // takes the menu, by the menu until then.
  QMenuBar* Bar() const;

private:
  QPointer<QMenuBar> bar_;
  std::vector<std::unique_ptr<TMenuItem>> items_;
};
