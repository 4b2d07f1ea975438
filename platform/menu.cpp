// Menu items on Qt actions; a submenu's OnClick runs as it is about to
// show.
#include "platform/menu.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QMenuBar>

#include "platform/keyboard_menu_bar.h"
#include "platform/menu_accessible.h"

namespace {

// Small enough for the program's seven captions to fit in one row of its
// window; the popups use it too so the menu looks all of a piece.
QFont MenuFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  return font;
}

// Captions carry no mnemonics: an '&' is shown as itself.
QString ActionText(const QString& caption) {
  QString text = caption;
  return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

TMenuItem::TMenuItem(const QString& caption, QAction* action, QWidget* container)
    : caption_(caption), action_(action), container_(container) {
  // A chosen submenu item is not a command; its OnClick belongs to opening.
  QObject::connect(action, &QAction::triggered, action, [this] {
    if (!submenu_ && OnClick) {
      OnClick();
    }
  });
}

TMenuItem::~TMenuItem() = default;

TMenuItem& TMenuItem::Add(const QString& caption) {
  if (!submenu_) {
    submenu_ = new QMenu(container_);
    submenu_->setFont(MenuFont());
    QObject::connect(submenu_, &QMenu::aboutToShow, submenu_, [this] {
      if (OnClick) {
        OnClick();
      }
    });
    action_->setMenu(submenu_.data());
  }
  QAction* action = new TMenuAction(ActionText(caption), caption.trimmed(), submenu_);
  submenu_->addAction(action);
  children_.push_back(std::unique_ptr<TMenuItem>(new TMenuItem(caption, action, submenu_)));
  return *children_.back();
}

QAction* TMenuItem::Action() const {
  return action_;
}

QMenu* TMenuItem::Submenu() const {
  return submenu_;
}

TMainMenu::TMainMenu() : bar_(new TKeyboardMenuBar) {
  bar_->setFont(MenuFont());
}

TMainMenu::~TMainMenu() {
  delete bar_;
}

TMenuItem& TMainMenu::Add(const QString& caption) {
  QAction* action = new TMenuAction(ActionText(caption), caption.trimmed(), bar_);
  bar_->addAction(action);
  items_.push_back(std::unique_ptr<TMenuItem>(new TMenuItem(caption, action, bar_)));
  return *items_.back();
}

QMenuBar* TMainMenu::Bar() const {
  return bar_;
}
