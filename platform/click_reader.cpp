// A click: the left button pressed on the client area and released on it,
// counted at the release, where the window system reports it.
#include "platform/click_reader.h"

#include <utility>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include "platform/canvas.h"

TClickReader::TClickReader(const QWidget& client, const TCanvas& canvas,
                           const std::function<void(int x, int y)>& onClick)
    : client_(client), canvas_(canvas), onClick_(onClick) {}

void TClickReader::Watch(QWindow& window) {
  window.installEventFilter(this);
}

bool TClickReader::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
  case QEvent::MouseButtonPress: {
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      // A press that closes an open menu is the menu's, not the field's.
      pressed_ = QApplication::activePopupWidget() == nullptr &&
                 ClientPixelAt(mouse->position()).has_value();
    }
    break;
  }
  case QEvent::MouseButtonDblClick:
    // The window system follows the second press of a double click with
    // this; that press is no click.
    pressed_ = false;
    break;
  case QEvent::MouseButtonRelease: {
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !std::exchange(pressed_, false)) {
      break;
    }
    if (const std::optional<QPoint> at = ClientPixelAt(mouse->position()); at && onClick_) {
      onClick_(at->x(), at->y());
    }
    break;
  }
  default:
    break;
  }
  // Qt Widgets still sees every event: the menu bar, for one, needs them.
  return false;
}

std::optional<QPoint> TClickReader::ClientPixelAt(QPointF windowPosition) const {
  // The window's device pixel under the pointer, less the one the picture
  // starts at.
  const QPoint origin = client_.mapTo(client_.window(), QPoint(0, 0));
  const TDeviceScale& scale = canvas_.Scale();
  const QPoint at = canvas_.Shown().LogicalPixelAt(
      scale.DevicePixelUnder(windowPosition.x()) - scale.DeviceStart(origin.x()),
      scale.DevicePixelUnder(windowPosition.y()) - scale.DeviceStart(origin.y()));
  if (!client_.rect().contains(at)) {
    return std::nullopt;
  }
  return at;
}
