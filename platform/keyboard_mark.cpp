// The keyboard's mark: its place in device pixels and its two rings.
#include "platform/keyboard_mark.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QTransform>

#include "platform/device_scale.h"

namespace {

constexpr int OuterWidth = 2; // logical pixels of the yellow ring
constexpr int InnerWidth = 1; // of the black ring
const QColor OuterColour(255, 255, 0);
const QColor InnerColour(0, 0, 0);

// A ring `width` device pixels wide along the inside of `pixels`.
void Ring(QPainter& painter, const QRect& pixels, int width, const QColor& colour) {
  width = std::min({width, pixels.width() / 2, pixels.height() / 2});
  if (width <= 0) {
    return;
  }
  const int middle = pixels.height() - 2 * width;
  painter.fillRect(QRect(pixels.left(), pixels.top(), pixels.width(), width), colour);
  painter.fillRect(QRect(pixels.left(), pixels.bottom() + 1 - width, pixels.width(), width),
                   colour);
  painter.fillRect(QRect(pixels.left(), pixels.top() + width, width, middle), colour);
  painter.fillRect(QRect(pixels.right() + 1 - width, pixels.top() + width, width, middle), colour);
}

int DeviceWidth(int logical, double ratio) {
  return std::max(1, static_cast<int>(std::lround(logical * ratio)));
}

int Nearest(double device) {
  return static_cast<int>(std::floor(device + 0.5));
}

} // namespace

QRect KeyboardMarkPixels(QRect box, const TDeviceScale& scale) {
  // The outline's far side is the first pixel of the box's last column and
  // row; its near side is a line from the first device pixel of the first.
  return QRect(QPoint(scale.DeviceStart(box.left()) + scale.Stroke(),
                      scale.DeviceStart(box.top()) + scale.Stroke()),
               QPoint(scale.DeviceStart(box.right()) - 1, scale.DeviceStart(box.bottom()) - 1));
}

QRect KeyboardMarkPixels(QRect box, const QTransform& device) {
  const QRectF inside = device.mapRect(QRectF(box.adjusted(1, 1, -1, -1)));
  return QRect(QPoint(Nearest(inside.left()), Nearest(inside.top())),
               QPoint(Nearest(inside.right()) - 1, Nearest(inside.bottom()) - 1));
}

void DrawKeyboardMark(QPainter& painter, QRect pixels, double ratio) {
  const int outer = DeviceWidth(OuterWidth, ratio);
  Ring(painter, pixels, outer, OuterColour);
  Ring(painter, pixels.adjusted(outer, outer, -outer, -outer), DeviceWidth(InnerWidth, ratio),
       InnerColour);
}
