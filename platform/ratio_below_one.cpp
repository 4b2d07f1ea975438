// The painter and the window's background on a device of a ratio below 1.
#include "platform/ratio_below_one.h"

#include <cmath>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QTransform>
#include <QWidget>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

// Qt 6.8's painter draws at a device ratio below 1, and paints the window's
// background at it too.
bool DrawAtRatioBelowOne(QPainter&) {
  return false;
}

void LeaveWindowBackgroundOut(QWidget&) {}

#else

namespace {

// The ratio of what a painter paints on: the backing store's image or a
// grab's pixmap, not the widget. Asked of the image or the pixmap itself:
// through QPaintDevice it comes in steps of 1/65536 (0.8 as 0.799988), and
// the widget's place on the device could round to another device pixel
// than the click reader's.
double RatioOf(const QPaintDevice& target) {
  switch (target.devType()) {
  case QInternal::Image:
    return static_cast<const QImage&>(target).devicePixelRatio();
  case QInternal::Pixmap:
    return static_cast<const QPixmap&>(target).devicePixelRatio();
  default:
    return target.devicePixelRatioF();
  }
}

} // namespace

bool DrawAtRatioBelowOne(QPainter& painter) {
  if (!painter.isActive()) {
    return false;
  }
  const double ratio = RatioOf(*painter.paintEngine()->paintDevice());
  const QTransform device = painter.deviceTransform();
  if (ratio >= 1 || device.type() > QTransform::TxTranslate) {
    return false;
  }
  // The device transform is the widget's offset on the device in logical
  // pixels, unscaled.
  const QTransform placed = QTransform::fromScale(ratio, ratio) *
                            QTransform::fromTranslate(std::floor(device.dx() * ratio + 0.5),
                                                      std::floor(device.dy() * ratio + 0.5));
  painter.setWorldTransform(placed * device.inverted());
  return true;
}

void LeaveWindowBackgroundOut(QWidget& window) {
  const bool below = window.devicePixelRatioF() < 1;
  if (window.testAttribute(Qt::WA_OpaquePaintEvent) != below) {
    window.setAttribute(Qt::WA_OpaquePaintEvent, below);
  }
}

#endif
