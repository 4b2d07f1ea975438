// The window's size constraints, as the window system is told them.
#include "platform/kept_size.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include "platform/display_name.h"

namespace {

// Resizes its window back to its one size, once the resize that gave it
// another has been handled.
class TSizeTakeBack final : public QObject {
public:
  explicit TSizeTakeBack(QWidget& window) : QObject(&window), window_(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && event->type() == QEvent::Resize &&
        !(window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
        window_.minimumSize() == window_.maximumSize() && window_.size() != window_.minimumSize()) {
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (!(window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
              window_.resize(window_.minimumSize());
            }
          },
          Qt::QueuedConnection);
    }
    return false;
  }

private:
  QWidget& window_;
};

} // namespace

void KeepOneSize(QWidget& window) {
  if (!OnX11()) {
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);
    return;
  }
  // Qt 6.4 hands a widget's base size and size increment to its native
  // window only when they change while that window exists: made before
  // them, the window would have neither.
  window.winId();
  const QSize size = window.sizeHint();
  // More than a drag anywhere on the desktop grows the window by.
  const QSize step = window.screen()->virtualSize();
  // No steps while the sizes change, so that the window system never sees
  // limits that leave no size at all.
  window.setSizeIncrement(0, 0);
  window.layout()->setSizeConstraint(QLayout::SetNoConstraint);
  window.setMinimumSize(size);
  window.setBaseSize(size);
  // A pixel or two beyond the one step, so that the limit, in device pixels
  // as rounded apart, is not below it: mutter takes a limit between two
  // steps down to the lower one, and a window whose limit is its size it
  // does not maximize.
  window.setMaximumSize(size + step + QSize(2, 2));
  window.setSizeIncrement(step);
  window.resize(size);
}

void LetAnySize(QWidget& window) {
  window.setSizeIncrement(0, 0);
  window.layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void TakeBackOneSize(QWidget& window) {
  if (OnWayland()) {
    window.installEventFilter(new TSizeTakeBack(window));
  }
}
