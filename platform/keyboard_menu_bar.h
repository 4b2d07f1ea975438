// Qt's Fusion style highlights a menu bar caption only while its popup is
// open: a bar that shows which caption the keyboard is on.
//
// Qt marks the keyboard's caption selected, but Fusion (and styles like it)
// highlights a bar item only when it is also sunken, which Qt sets only
// while the item's popup is open: after Alt and along the arrows the bar
// would look untouched. While the bar has the keyboard focus, its current
// caption is drawn as an open one is.
#pragma once

#include <QMenuBar>

class QAction;
class QStyleOptionMenuItem;

class TKeyboardMenuBar final : public QMenuBar {
public:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};
