// Closing windows on Wayland without destroying them, and popups hidden
// only once their last frame is drawn.
#include "platform/wayland_closes.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// The longest a popup's hide waits for its frame: far more than a
// compositor takes to draw one, even on a loaded machine.
constexpr int FrameWaitMs = 500;

// Watches a window for the end of its frame in flight, and ends a local
// loop then. Qt's Wayland client delivers the update a window asks for
// only once no frame callback of it is pending. When Qt has given up a
// late frame (after 100 ms the window counts as not exposed, and the
// update is not delivered), the callback's coming after all exposes the
// window again.
class TFrameEnd final : public QObject {
public:
  TFrameEnd(QWindow& window, QEventLoop& loop) : window_(&window), loop_(loop) {
    window.installEventFilter(this);
  }
  ~TFrameEnd() override {
    if (window_) {
      window_->removeEventFilter(this);
    }
  }
  TFrameEnd(const TFrameEnd&) = delete;
  TFrameEnd& operator=(const TFrameEnd&) = delete;

  bool Ended() const { return ended_; }

  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    const bool update = event->type() == QEvent::UpdateRequest;
    if (update || (event->type() == QEvent::Expose && window_->isExposed())) {
      ended_ = true;
      loop_.quit();
    }
    // The update is the one asked for here, for a window about to be
    // hidden: nothing is painted.
    return update;
  }

private:
  QPointer<QWindow> window_;
  QEventLoop& loop_;
  bool ended_ = false;
};

} // namespace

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
    if (widget != hiding_) {
      HideAfterItsFrame(*widget);
    }
    return true;
  }
  return false;
}

void TWaylandCloses::HideAfterItsFrame(QWidget& popup) {
  QWindow* const window = popup.windowHandle();
  if (window == nullptr || window->handle() == nullptr || !popup.isVisible()) {
    popup.hide();
    return;
  }
  const QPointer<QWidget> guarded(&popup);
  const QPointer<QWidget> outer = hiding_;
  hiding_ = &popup;
  popup.setUpdatesEnabled(false);
  {
    QEventLoop loop;
    const TFrameEnd frame(*window, loop);
    window->requestUpdate();
    if (!frame.Ended()) {
      QTimer::singleShot(FrameWaitMs, &loop, &QEventLoop::quit);
      // Input waits, so that nothing reaches a popup that has closed.
      loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
  }
  hiding_ = outer;
  if (guarded) {
    popup.hide();
    popup.setUpdatesEnabled(true);
  }
}
