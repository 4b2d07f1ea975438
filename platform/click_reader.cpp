// A click: the left button pressed on the client area and released on it,
// counted at the release, where the window system reports it.
#include "platform/click_reader.h"

#include <cmath>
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
    if (OnAnyPress) {
      OnAnyPress();
    }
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

namespace {

// Below a device pixel ratio of 1, the picture's pixel shown on the screen's
// device pixel under a position (logical, from the window's origin), for a
// client area at logical offset `origin` in the window: the picture, kept
// at ratio 1, is shrunk by the ratio from the whole device pixel nearest the
// client area's origin, halves going up (see DrawAtRatioBelowOne), so a
// device pixel covers more than one of its pixels and shows most of the one
// under its own centre.
int ShrunkPixelUnder(double position, int origin, double ratio) {
  // A whole device pixel computed from a fractional position carries
  // rounding error; a small tolerance keeps it on its exact value.
  constexpr double Tolerance = 1.0 / 4096;
  const int device = static_cast<int>(std::floor(position * ratio + Tolerance)) -
                     static_cast<int>(std::floor(origin * ratio + 0.5));
  return static_cast<int>(std::floor((device + 0.5) / ratio));
}

} // namespace

std::optional<QPoint> TClickReader::ClientPixelAt(QPointF windowPosition) const {
  const QPoint origin = client_.mapTo(client_.window(), QPoint(0, 0));
  const TDeviceScale& scale = canvas_.Scale();
  // The window's own ratio: a widget's is kept in steps of 1/65536 (0.8
  // comes out as 0.799988), which puts a device pixel computed from a
  // position off by more than the tolerance allows.
  const QWindow* window = client_.window()->windowHandle();
  const double screen = window != nullptr ? window->devicePixelRatio() : 1;
  // The window's device pixel under the pointer, less the one the picture
  // starts at; below 1, the picture's pixel shown there.
  const QPoint at =
      screen < 1
          ? canvas_.Shown().LogicalPixelAt(ShrunkPixelUnder(windowPosition.x(), origin.x(), screen),
                                           ShrunkPixelUnder(windowPosition.y(), origin.y(), screen))
          : canvas_.Shown().LogicalPixelAt(
                scale.DevicePixelUnder(windowPosition.x()) - scale.DeviceStart(origin.x()),
                scale.DevicePixelUnder(windowPosition.y()) - scale.DeviceStart(origin.y()));
  if (!client_.rect().contains(at)) {
    return std::nullopt;
  }
  return at;
}
