// Drawing on the kept surface with exact, end-exclusive pixel geometry at
// device resolution.
#include "platform/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The image's pixels for one operation: bits() is asked once, since each
// call checks whether the image must be detached.
class TPixels {
public:
  explicit TPixels(QImage& image)
      : bits_(image.bits()), stride_(image.bytesPerLine()), width_(image.width()),
        height_(image.height()) {}

  // Paints the device box, clipped to the image, in `colour`.
  void Fill(int left, int top, int right, int bottom, QRgb colour) const {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_);
    bottom = std::min(bottom, height_);
    for (int y = top; y < bottom; ++y) {
      QRgb* const line = reinterpret_cast<QRgb*>(bits_ + y * stride_);
      std::fill(line + left, line + std::max(left, right), colour);
    }
  }

private:
  uchar* bits_;
  qsizetype stride_;
  int width_, height_;
};

// Copies a short run of pixels: in 16-byte pieces of fixed size, which the
// compiler turns into plain moves, the last one overlapping the one before
// where the run is not a multiple of four. A library call per run costs more
// than the copy.
inline void CopyPixels(QRgb* to, const QRgb* from, int count) {
  if (count < 4) {
    for (int i = 0; i < count; ++i) {
      to[i] = from[i];
    }
    return;
  }
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    std::memcpy(to + i, from + i, 4 * sizeof(QRgb));
  }
  if (i < count) {
    std::memcpy(to + count - 4, from + count - 4, 4 * sizeof(QRgb));
  }
}

} // namespace

TCanvas::TCanvas(int width, int height, double devicePixelRatio)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), scale_(devicePixelRatio) {
  Remake();
}

void TCanvas::SetSize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  Remake();
}

void TCanvas::SetDevicePixelRatio(double ratio) {
  scale_ = TDeviceScale(ratio);
  Remake();
}

void TCanvas::Remake() {
  image_ = QImage(scale_.DeviceStart(width_), scale_.DeviceStart(height_),
                  QImage::Format_ARGB32_Premultiplied);
  image_.setDevicePixelRatio(scale_.Ratio());
  image_.fill(Qt::transparent);
  changes_ = QRect();
  shown_.Reset(scale_, image_.width(), image_.height());
}

void TCanvas::Clear(TColor colour) {
  image_.fill(ToQRgb(colour));
  Changed(0, 0, image_.width(), image_.height());
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) {
    return;
  }
  const int x0 = scale_.DeviceStart(left), x1 = scale_.DeviceStart(right);
  const int y0 = scale_.DeviceStart(top), y1 = scale_.DeviceStart(bottom);
  const int stroke = scale_.Stroke();
  // The pen's box first, then the brush inside it: the outline lands on the
  // box's own first and last pixels.
  const TPixels pixels(image_);
  pixels.Fill(x0, y0, x1, y1, ToQRgb(Pen.Color));
  pixels.Fill(x0 + stroke, y0 + stroke, x1 - stroke, y1 - stroke, ToQRgb(Brush.Color));
  if (right - left > 2 && bottom - top > 2) {
    // The first edges start their logical pixels, the last ones end theirs.
    shown_.ColumnLine(left, x0, x0 + stroke);
    shown_.ColumnLine(right - 1, x1 - stroke, x1);
    shown_.RowLine(top, y0, y0 + stroke);
    shown_.RowLine(bottom - 1, y1 - stroke, y1);
  }
  Changed(x0, y0, x1, y1);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) {
    return;
  }
  const int x0 = scale_.DeviceStart(left), y0 = scale_.DeviceStart(top);
  const int width = scale_.DeviceStart(right - left), height = scale_.DeviceStart(bottom - top);
  const int stroke = scale_.Stroke();
  const QRgb pen = ToQRgb(Pen.Color);
  const QRgb brush = ToQRgb(Brush.Color);
  const TEllipsePicture* picture = ellipses_.Find(width, height, stroke, pen, brush);
  if (picture != nullptr && x0 >= 0 && y0 >= 0 && x0 + width <= image_.width() &&
      y0 + height <= image_.height()) {
    // The common case, a kept picture wholly on the surface: row by row,
    // each row's run copied.
    const qsizetype stride = image_.bytesPerLine();
    uchar* line = image_.bits() + y0 * stride;
    const QRgb* source = picture->Pixels;
    for (int row = 0; row < height; ++row, line += stride, source += width) {
      const int from = picture->Rows[row].OuterLeft;
      CopyPixels(reinterpret_cast<QRgb*>(line) + x0 + from, source + from, width - 2 * from);
    }
  } else {
    const TPixels pixels(image_);
    for (int row = 0; row < height; ++row) {
      const TEllipseRow r = picture ? picture->Rows[row] : EllipseRow(width, height, stroke, row);
      const int y = y0 + row;
      if (r.OuterLeft >= width - r.OuterLeft) {
        continue;
      }
      if (r.InnerLeft >= width - r.InnerLeft) {
        pixels.Fill(x0 + r.OuterLeft, y, x0 + width - r.OuterLeft, y + 1, pen);
        continue;
      }
      pixels.Fill(x0 + r.OuterLeft, y, x0 + r.InnerLeft, y + 1, pen);
      pixels.Fill(x0 + r.InnerLeft, y, x0 + width - r.InnerLeft, y + 1, brush);
      pixels.Fill(x0 + width - r.InnerLeft, y, x0 + width - r.OuterLeft, y + 1, pen);
    }
  }
  Changed(x0, y0, x0 + width, y0 + height);
}

void TCanvas::MoveTo(int x, int y) {
  penPos_ = QPoint(x, y);
}

void TCanvas::LineTo(int x, int y) {
  const QPoint from = penPos_;
  penPos_ = QPoint(x, y);
  if (from == penPos_) {
    return;
  }
  const QRgb colour = ToQRgb(Pen.Color);
  const int stroke = scale_.Stroke();
  const TPixels pixels(image_);
  if (x == from.x() || y == from.y()) {
    // Along an axis the pixels the walk below would draw make one box: from
    // the start point up to the end point, which is left out.
    const bool horizontal = y == from.y();
    const int start = horizontal ? from.x() : from.y();
    const int end = horizontal ? x : y;
    const int low = scale_.DeviceStart(start < end ? start : end + 1);
    const int high = scale_.DeviceStart(start < end ? end : start + 1);
    const int across = scale_.DeviceStart(horizontal ? y : x);
    const int left = horizontal ? low : across, right = horizontal ? high : across + stroke;
    const int top = horizontal ? across : low, bottom = horizontal ? across + stroke : high;
    pixels.Fill(left, top, right, bottom, colour);
    if (horizontal) {
      shown_.RowLine(y, across, across + stroke);
    } else {
      shown_.ColumnLine(x, across, across + stroke);
    }
    Changed(left, top, right, bottom);
    return;
  }
  // Walked pixel by pixel: the start point is always drawn and the end point
  // never, whichever way the line runs, as with lines drawn one after the
  // other from a path. Each logical pixel covers its device pixels along the
  // line and Stroke() of them across it, so a line is as thick as every
  // other however its pixels fall on the device grid.
  const int dx = std::abs(x - from.x());
  const int dy = -std::abs(y - from.y());
  const bool alongX = dx >= -dy;
  const int stepX = from.x() < x ? 1 : -1;
  const int stepY = from.y() < y ? 1 : -1;
  int error = dx + dy;
  int minX = image_.width(), minY = image_.height(), maxX = 0, maxY = 0;
  for (QPoint at = from; at != penPos_;) {
    const int left = scale_.DeviceStart(at.x()), top = scale_.DeviceStart(at.y());
    const int right = alongX ? scale_.DeviceStart(at.x() + 1) : left + stroke;
    const int bottom = alongX ? top + stroke : scale_.DeviceStart(at.y() + 1);
    pixels.Fill(left, top, right, bottom, colour);
    minX = std::min(minX, left);
    minY = std::min(minY, top);
    maxX = std::max(maxX, right);
    maxY = std::max(maxY, bottom);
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
  Changed(minX, minY, maxX, maxY);
}

QRect TCanvas::TakeChanges() {
  const QRect device = changes_;
  changes_ = QRect();
  if (device.isEmpty()) {
    return {};
  }
  const int left = scale_.LogicalPixelOf(device.left());
  const int top = scale_.LogicalPixelOf(device.top());
  const int right = scale_.LogicalPixelOf(device.right()) + 1;
  const int bottom = scale_.LogicalPixelOf(device.bottom()) + 1;
  return QRect(left, top, right - left, bottom - top);
}

void TCanvas::Changed(int left, int top, int right, int bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, image_.width());
  bottom = std::min(bottom, image_.height());
  if (right <= left || bottom <= top) {
    return;
  }
  const bool first = changes_.isEmpty();
  if (first) {
    changes_ = QRect(left, top, right - left, bottom - top);
  } else {
    changes_.setCoords(std::min(changes_.left(), left), std::min(changes_.top(), top),
                       std::max(changes_.right(), right - 1),
                       std::max(changes_.bottom(), bottom - 1));
  }
  if (first && OnChange) {
    OnChange();
  }
}
