// Drawing on the kept surface with exact, end-exclusive pixel geometry.
#include "platform/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <QPainter>
#include <QPen>

namespace {

// The end-exclusive box as a Qt rectangle, if it holds a pixel of `image`.
std::optional<QRect> BoxOn(const QImage& image, int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) {
    return std::nullopt;
  }
  const QRect box(left, top, right - left, bottom - top);
  if (!box.intersects(image.rect())) {
    return std::nullopt;
  }
  return box;
}

} // namespace

TCanvas::TCanvas(int width, int height)
    : image_(std::max(width, 0), std::max(height, 0), QImage::Format_ARGB32_Premultiplied) {
  image_.fill(Qt::transparent);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  const std::optional<QRect> box = BoxOn(image_, left, top, right, bottom);
  if (!box) {
    return;
  }
  {
    // Two fills rather than drawRect: fills cover exactly their width, so the
    // outline lands on the box's own first and last pixels.
    QPainter painter(&image_);
    painter.fillRect(*box, ToQColor(Pen.Color));
    painter.fillRect(box->adjusted(1, 1, -1, -1), ToQColor(Brush.Color));
  }
  Changed(*box & image_.rect());
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
  const std::optional<QRect> box = BoxOn(image_, left, top, right, bottom);
  if (!box) {
    return;
  }
  {
    QPainter painter(&image_);
    painter.setPen(QPen(ToQColor(Pen.Color), 1));
    painter.setBrush(ToQColor(Brush.Color));
    // An aliased one-pixel outline covers width + 1 pixels, so the Qt rectangle
    // is one smaller than the box to end on its last pixel.
    painter.drawEllipse(QRect(left, top, box->width() - 1, box->height() - 1));
  }
  Changed(*box & image_.rect());
}

void TCanvas::MoveTo(int x, int y) {
  penPos_ = QPoint(x, y);
}

void TCanvas::LineTo(int x, int y) {
  const QPoint from = penPos_;
  penPos_ = QPoint(x, y);
  // Walked by hand, not drawn by QPainter: Qt leaves out the same pixel
  // whichever way a line runs, but here the start point is always drawn and the
  // end point never, as with lines drawn one after the other from a path.
  const QRgb colour = ToQColor(Pen.Color).rgba();
  const int dx = std::abs(x - from.x());
  const int dy = -std::abs(y - from.y());
  const int stepX = from.x() < x ? 1 : -1;
  const int stepY = from.y() < y ? 1 : -1;
  int error = dx + dy;
  QRect changed;
  for (QPoint at = from; at != penPos_;) {
    if (image_.rect().contains(at)) {
      image_.setPixel(at, colour);
      changed |= QRect(at, QSize(1, 1));
    }
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      at.rx() += stepX;
    }
    if (twice <= dx) {
      error += dx;
      at.ry() += stepY;
    }
  }
  if (!changed.isEmpty()) {
    Changed(changed);
  }
}

void TCanvas::Changed(const QRect& area) {
  if (OnChange) {
    OnChange(area);
  }
}
