// Painting the kept picture: the changed area once a handler has returned,
// everything whenever the window system asks.
#include "platform/client_area.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>

#include "platform/canvas.h"
#include "platform/repaint_request.h"

TClientArea::TClientArea(TCanvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
  // Every pixel is painted, background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TClientArea::RequestRepaint() {
  if (!std::exchange(repaintRequested_, true)) {
    QCoreApplication::postEvent(this, new TRepaintRequest);
  }
}

bool TClientArea::event(QEvent* event) {
  if (event->type() == TRepaintRequest::Type()) {
    repaintRequested_ = false;
    QRect changed = canvas_.TakeChanges();
    // Qt rounds a logical rectangle to device pixels its own way, and at a
    // fractional ratio may leave out the last device row or column of it.
    const double ratio = canvas_.Scale().Ratio();
    if (ratio != std::floor(ratio)) {
      changed.adjust(-1, -1, 1, 1);
    }
    update(changed);
    return true;
  }
  if (event->type() == QEvent::ScreenChangeInternal && OnScreenMayHaveChanged) {
    OnScreenMayHaveChanged();
  }
  return QWidget::event(event);
}

void TClientArea::paintEvent(QPaintEvent* event) {
  if (OnScreenMayHaveChanged) {
    OnScreenMayHaveChanged();
  }
  QPainter painter(this);
  const QImage& picture = canvas_.Image();
  // The picture lies on the background colour already, so it is copied, not
  // blended; only what lies beyond it is filled.
  if (!QRectF(QPointF(0, 0), picture.deviceIndependentSize()).contains(rect())) {
    painter.fillRect(event->rect(), ToQColor(background_));
  }
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  // The whole picture, clipped to what needs painting, so that its device
  // pixels land in the same place whatever part is repainted; in bands small
  // enough for Qt to copy each one on this thread, rather than spreading a
  // large copy over its thread pool, which costs more than the copy.
  constexpr double BandPixels = 16 * 1024;
  const double ratio = picture.devicePixelRatio();
  for (const QRect& area : event->region()) {
    const int rows = std::max(1, static_cast<int>(BandPixels / (area.width() * ratio * ratio)));
    for (int top = area.top(); top <= area.bottom(); top += rows) {
      painter.setClipRect(QRect(area.left(), top, area.width(), rows));
      painter.drawImage(QPointF(0, 0), picture);
    }
  }
}
