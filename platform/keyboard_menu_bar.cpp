// Qt's Fusion style highlights a menu bar caption only while its popup is
// open: a bar that shows which caption the keyboard is on.
#include "platform/keyboard_menu_bar.h"

#include <QStyle>
#include <QStyleOptionMenuItem>

void TKeyboardMenuBar::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
  QMenuBar::initStyleOption(option, action);
  if (hasFocus() && (option->state & QStyle::State_Selected)) {
    option->state |= QStyle::State_Sunken;
  }
}
