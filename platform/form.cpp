// The form's window, its painted client area and its click rule.
#include "platform/form.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <new>
#include <utility>

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include "platform/menu.h"
#include "platform/native_pointer.h"

namespace {

// Asks a client area to hand its canvas's changes to Qt once the handler
// that made them has returned. Qt deletes posted events; these come from a
// few slots of their own, so that a drawing handler allocates nothing.
class TRepaintRequest final : public QEvent {
public:
  TRepaintRequest() : QEvent(Type()) {}

  static QEvent::Type Type() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }

  static void* operator new(std::size_t size) {
    for (std::size_t i = 0; i < Slots.size(); ++i) {
      if (size <= sizeof(TSlot) && !InUse[i]) {
        InUse[i] = true;
        return &Slots[i];
      }
    }
    return ::operator new(size);
  }

  static void operator delete(void* slot, std::size_t size) noexcept {
    for (std::size_t i = 0; i < Slots.size(); ++i) {
      if (slot == &Slots[i]) {
        InUse[i] = false;
        return;
      }
    }
    ::operator delete(slot, size);
  }

private:
  // One request is pending per form at most, and a program has few forms.
  struct alignas(std::max_align_t) TSlot {
    std::byte Bytes[64];
  };
  static inline std::array<TSlot, 8> Slots{};
  static inline std::array<bool, 8> InUse{};
};

} // namespace

class TForm::ClientArea : public QWidget {
  // The most device pixels copied to the screen in one piece: Qt copies
  // fewer than about 32,000 on the painting thread itself.
  static constexpr double BandPixels = 16 * 1024;

public:
  ClientArea(TForm& form, QWidget* parent) : QWidget(parent), form_(form) {
    // Every pixel is painted, background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  // Called on the first canvas change after the last repaint request.
  void RequestRepaint() {
    if (!std::exchange(repaintRequested_, true)) {
      QCoreApplication::postEvent(this, new TRepaintRequest);
    }
  }

  // Watches the window's state as the window system reports it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window() && event->type() == QEvent::WindowStateChange) {
      form_.FollowWindowState(window()->windowState());
    }
    return false;
  }

protected:
  bool event(QEvent* event) override {
    if (event->type() == TRepaintRequest::Type()) {
      repaintRequested_ = false;
      QRect changed = form_.canvas_.TakeChanges();
      // Qt rounds a logical rectangle to device pixels its own way, and at a
      // fractional ratio may leave out the last device row or column of it.
      const double ratio = form_.canvas_.Scale().Ratio();
      if (ratio != std::floor(ratio)) {
        changed.adjust(-1, -1, 1, 1);
      }
      update(changed);
      return true;
    }
    if (event->type() == QEvent::ScreenChangeInternal) {
      form_.FollowDevicePixelRatio();
    }
    return QWidget::event(event);
  }

  void paintEvent(QPaintEvent* event) override {
    form_.FollowDevicePixelRatio();
    QPainter painter(this);
    const QImage& picture = form_.canvas_.Image();
    // The picture lies on the background colour already, so it is copied, not
    // blended; only a sliver it may leave at a fractional ratio is filled.
    if (!QRectF(QPointF(0, 0), picture.deviceIndependentSize()).contains(rect())) {
      painter.fillRect(event->rect(), ToQColor(form_.color_));
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The whole picture, clipped to what needs painting, so that its device
    // pixels land in the same place whatever part is repainted. Qt spreads a
    // large copy over its thread pool, and handing out the pieces and waiting
    // for them costs more than copying a whole field on this thread: the
    // copy is made in bands small enough for Qt to make each one itself.
    const double ratio = picture.devicePixelRatio();
    for (const QRect& area : event->region()) {
      const int rows = std::max(1, static_cast<int>(BandPixels / (area.width() * ratio * ratio)));
      for (int top = area.top(); top <= area.bottom(); top += rows) {
        painter.setClipRect(QRect(area.left(), top, area.width(), rows));
        painter.drawImage(QPointF(0, 0), picture);
      }
    }
  }

  // A click counts on release, and only if the press came here too.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) {
      pressed_ = true;
    }
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !std::exchange(pressed_, false)) {
      return;
    }
    // The logical pixel drawn under the pointer: at fractional ratios the
    // position falls between logical pixels, and plain rounding could pick
    // the neighbour of the one shown there.
    const TCanvas& canvas = form_.canvas_;
    const QPoint device = DevicePixelAt(event->position());
    const QPoint at = canvas.LogicalAt(device.x(), device.y());
    if (rect().contains(at) && form_.OnClick) {
      form_.OnClick(at.x(), at.y());
    }
  }

  // The device pixel of the picture under a pointer at `position` (logical,
  // as Qt reports it).
  QPoint DevicePixelAt(QPointF position) const {
    const TDeviceScale& scale = form_.canvas_.Scale();
    const QPoint reported(scale.DeviceAt(position.x()), scale.DeviceAt(position.y()));
    if (scale.Ratio() == 1) {
      return reported;
    }
    // Qt may have rounded the position to a logical pixel; the window system
    // knows the device pixel, if the pointer is still where Qt said.
    const std::optional<QPoint> native = NativePointerOn(*window());
    if (!native) {
      return reported;
    }
    const QPoint origin = mapTo(window(), QPoint(0, 0));
    const QPoint device = *native - QPoint(scale.Device(origin.x()), scale.Device(origin.y()));
    const QPointF nativeLogical(device.x() / scale.Ratio(), device.y() / scale.Ratio());
    const bool stillThere = std::abs(nativeLogical.x() - position.x()) <= 1 &&
                            std::abs(nativeLogical.y() - position.y()) <= 1;
    return stillThere ? device : reported;
  }

  // Qt would treat this as another press, and its release as another click.
  void mouseDoubleClickEvent(QMouseEvent*) override {}

private:
  TForm& form_;
  bool pressed_ = false;
  bool repaintRequested_ = false;
};

TForm::TForm()
    : window_(std::make_unique<QMainWindow>()), client_(new ClientArea(*this, window_.get())) {
  window_->setCentralWidget(client_);
  window_->layout()->setSizeConstraint(QLayout::SetFixedSize);
  SetClientSize(0, 0);
}

TForm::~TForm() = default;

void TForm::SetCaption(const QString& caption) {
  window_->setWindowTitle(caption);
}

void TForm::SetClientSize(int width, int height) {
  canvas_ = TCanvas(width, height, client_->devicePixelRatio());
  canvas_.Clear(color_);
  canvas_.TakeChanges(); // all of it is repainted anyway
  canvas_.OnChange = [client = client_] { client->RequestRepaint(); };
  client_->setFixedSize(width, height);
  client_->update();
}

void TForm::SetColor(TColor color) {
  color_ = color;
  canvas_.Clear(color_);
  client_->update();
}

void TForm::SetMenu(TMainMenu& menu) {
  window_->setMenuBar(menu.Bar());
}

void TForm::Show() {
  window_->show();
  // A maximize is followed as soon as it is asked for, before the window
  // system answers: on Wayland the answer is a size the window must fill at
  // once, and weston ends a program whose window stays smaller. Its end is
  // followed only once the window system reports it, for the same reason.
  QObject::connect(window_->windowHandle(), &QWindow::windowStateChanged, client_,
                   [this](Qt::WindowState state) {
                     if (state == Qt::WindowMaximized || state == Qt::WindowFullScreen) {
                       FollowWindowState(state);
                     }
                   });
  window_->installEventFilter(client_);
}

QWidget* TForm::Window() const {
  return window_.get();
}

QWidget* TForm::Client() const {
  return client_;
}

void TForm::FollowWindowState(Qt::WindowStates states) {
  if (states & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    window_->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    client_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    client_->setFixedSize(canvas_.Width(), canvas_.Height());
    window_->layout()->setSizeConstraint(QLayout::SetFixedSize);
  }
}

void TForm::FollowDevicePixelRatio() {
  if (TDeviceScale(client_->devicePixelRatio()) == canvas_.Scale()) {
    return;
  }
  canvas_.SetDevicePixelRatio(client_->devicePixelRatio());
  canvas_.Clear(color_);
  if (OnRedraw) {
    OnRedraw();
  }
  // Everything is repainted anyway.
  canvas_.TakeChanges();
  client_->update();
}
