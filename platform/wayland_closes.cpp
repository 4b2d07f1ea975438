// Closing windows on Wayland without destroying them.
#include "platform/wayland_closes.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>

TWaylandCloses::TWaylandCloses(QWidget& main) : main_(&main) {
  QCoreApplication::instance()->installEventFilter(this);
}

TWaylandCloses::~TWaylandCloses() {
  QCoreApplication::instance()->removeEventFilter(this);
}

bool TWaylandCloses::eventFilter(QObject* watched, QEvent* event) {
  // A window's close reaches its QWindow first, which then asks its widget;
  // refused by the widget, it leaves the QWindow and its platform window be.
  if (event->type() != QEvent::Close || !watched->isWidgetType()) {
    return false;
  }
  auto* widget = static_cast<QWidget*>(watched);
  if (widget == main_) {
    event->ignore();
    QCoreApplication::exit(0);
    return true;
  }
  if (widget->windowType() == Qt::Popup) {
    event->ignore();
    widget->hide();
    return true;
  }
  return false;
}
