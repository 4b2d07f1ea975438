// Letting one Alt press, the original or its copy, arm the menu bar.
#include "platform/reposted_alt_press.h"

#include <utility>

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

TRepostedAltPress::TRepostedAltPress() {
  QCoreApplication::instance()->installEventFilter(this);
}

TRepostedAltPress::~TRepostedAltPress() {
  QCoreApplication::instance()->removeEventFilter(this);
}

bool TRepostedAltPress::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) {
    return false;
  }
  // The window system's key events reach the window spontaneously; a key
  // event posted to the window is a copy handed back.
  const bool copy =
      !event->spontaneous() && watched->isWindowType() && type != QEvent::ShortcutOverride;
  copiesSeen_ = copiesSeen_ || copy;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key != Qt::Key_Alt && key != Qt::Key_Meta) {
    return false;
  }
  if (type == QEvent::ShortcutOverride) {
    // Passed up from the focus widget to its window, where the menu bar
    // watches: judged there, once.
    if (!watched->isWidgetType() || !static_cast<QWidget*>(watched)->isWindow()) {
      return false;
    }
    if (std::exchange(copyInDelivery_, false)) {
      return false; // the copy's: it arms the menu bar
    }
    if (copiesSeen_ && QAccessible::isActive()) {
      return true; // the original's: its copy will arm the menu bar
    }
    ++armedByOriginal_;
    return false;
  }
  if (type == QEvent::KeyPress && copy) {
    if (armedByOriginal_ > 0) {
      --armedByOriginal_;
      return true;
    }
    copyInDelivery_ = true;
  }
  return false;
}
