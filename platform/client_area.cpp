// Painting the kept picture: the changed area once a handler has returned,
// everything whenever the window system asks.
#include "platform/client_area.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include "platform/announcement.h"
#include "platform/canvas.h"
#include "platform/keyboard_mark.h"
#include "platform/ratio_below_one.h"
#include "platform/repaint_request.h"

namespace {

// Qt 6.4 rounds a logical repaint rectangle to device pixels its own way,
// and at a fractional ratio may leave out the last device row or column of
// it: the rectangle asked for grows by a logical pixel all round there.
// Below a screen ratio of 1 a device pixel shows a blend of the logical
// pixels around its centre, up to a device pixel away (see paintEvent): it
// grows by that much and half a device pixel more.
QRect RepaintedRect(QRect changed, double canvasRatio, double screenRatio) {
  if (screenRatio < 1) {
    const int margin = static_cast<int>(std::ceil(1 / screenRatio + 0.5));
    changed.adjust(-margin, -margin, margin, margin);
  } else if (canvasRatio != std::floor(canvasRatio)) {
    changed.adjust(-1, -1, 1, 1);
  }
  return changed;
}

// Qt 6.4 spreads the copy of a batch of 96 rows or more over its thread
// pool, and handing out the pieces costs more than the copy and allocates:
// a copy goes in bands of at most this many rows.
constexpr int BandRows = 64;

// Copies `copied` of `picture` to the same device pixels, in bands of
// `rows` rows at most.
void CopyInBands(QPainter& painter, const QImage& picture, const QRect& copied, int rows) {
  for (int top = copied.top(); top <= copied.bottom(); top += rows) {
    const QRect band(copied.left(), top, copied.width(), std::min(rows, copied.bottom() + 1 - top));
    painter.drawImage(band, picture, band);
  }
}

} // namespace

TClientArea::TClientArea(TCanvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {
  // Every pixel is painted, background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Focus by the keyboard and when the window is activated: it is the
  // window's only focusable widget, so the window always has a focus for
  // the menu bar's Alt to leave and Escape to come back to. A click
  // leaves the focus where it is.
  setFocusPolicy(Qt::TabFocus);
}

TClientArea::~TClientArea() = default;

void TClientArea::TUnregister::operator()(TAnnouncement* announcement) const {
  QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(announcement));
}

void TClientArea::Announce(const QString& line) {
  if (!QAccessible::isActive()) {
    return;
  }
  if (!announcement_) {
    announcement_.reset(new TAnnouncement(*this));
    QAccessible::registerAccessibleInterface(announcement_.get());
  }
  pendingLine_ = line;
  linePending_ = true;
  PostRequest();
}

void TClientArea::TellPending() {
  // The focus first: a screen reader speaks the focus's new place, and a
  // line said before it would be cut short. The owner may leave the focus
  // untold while a line waits (Announcing()), and may ask for a line.
  if (std::exchange(focusInPending_, false) && hasFocus() && OnFocusChange) {
    OnFocusChange(true);
  }
  if (std::exchange(linePending_, false)) {
    announcement_->Say(pendingLine_);
  }
}

void TClientArea::PostRequest() {
  // The request comes from a slot of its own: telling, like drawing,
  // allocates nothing.
  if (!std::exchange(requestPosted_, true)) {
    QCoreApplication::postEvent(this, new TRepaintRequest);
  }
}

void TClientArea::SetKeyboardMark(QRect box) {
  if (box != mark_) {
    mark_ = box;
    MarkChanged();
  }
}

void TClientArea::SetKeyboardMarkOn(bool on) {
  // A mark with no place yet stays off: turned on, it would show wherever
  // the place comes later.
  if (on && mark_.isEmpty()) {
    return;
  }
  if (on != markOn_) {
    markOn_ = on;
    MarkChanged();
  }
}

void TClientArea::MarkChanged() {
  markChanged_ = true;
  PostRequest();
}

void TClientArea::keyPressEvent(QKeyEvent* event) {
  if (OnKeyPress && OnKeyPress(*event)) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Qt's own handlers would repaint the whole client area, which looks the
// same with the focus as without.
void TClientArea::focusInEvent(QFocusEvent*) {
  // Qt tells assistive technology that the client area has the focus only
  // after this handler; what the owner tells of the focus must come later
  // still, or Qt's word is the last.
  focusInPending_ = true;
  MarkChanged();
}

void TClientArea::focusOutEvent(QFocusEvent*) {
  MarkChanged();
  if (OnFocusChange) {
    OnFocusChange(false);
  }
}

void TClientArea::RequestRepaint() {
  repaintRequested_ = true;
  PostRequest();
}

bool TClientArea::event(QEvent* event) {
  if (event->type() == TRepaintRequest::Type()) {
    requestPosted_ = false;
    if (std::exchange(repaintRequested_, false)) {
      const QRect changed = canvas_.TakeChanges();
      // A handler may change pixels and then change them back, or draw
      // nothing after all.
      if (!changed.isEmpty()) {
        update(RepaintedRect(changed, canvas_.Scale().Ratio(), devicePixelRatioF()));
      }
    }
    if (std::exchange(markChanged_, false)) {
      const QRect shown = KeyboardMarkShown() ? mark_ : QRect();
      if (shown != markShown_) {
        for (const QRect& box : {markShown_, shown}) {
          if (!box.isEmpty()) {
            update(RepaintedRect(box, canvas_.Scale().Ratio(), devicePixelRatioF()));
          }
        }
        markShown_ = shown;
      }
    }
    TellPending();
    return true;
  }
  return QWidget::event(event);
}

void TClientArea::paintEvent(QPaintEvent* event) {
  if (BeforePaint) {
    BeforePaint();
  }
  QPainter painter(this);
  DrawAtRatioBelowOne(painter);
  const QImage& picture = canvas_.Image();
  const QColor background = ToQColor(background_);
  // The picture lies on the background colour already, so it is copied, not
  // blended.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  const QTransform device = painter.deviceTransform();
  const double ratio = picture.devicePixelRatio();
  if (device.type() > QTransform::TxScale || !qFuzzyCompare(device.m11(), ratio) ||
      !qFuzzyCompare(device.m22(), ratio)) {
    // On a device of another ratio (below 1, where the picture is kept at 1,
    // or a grab at ratio 1): Qt scales the picture, smoothly. Shrunk below
    // 1, a grid line is thinner than a device pixel: sampled, a line that
    // falls between two samples would be left out and the cells beside it
    // would run together; blended, every line shows as a grey line one or
    // two device pixels wide, and every disc keeps its own colour in its
    // middle.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(event->rect(), background);
    painter.drawImage(QPointF(0, 0), picture);
    if (!markShown_.isEmpty()) {
      const QRect pixels = KeyboardMarkPixels(markShown_, device);
      // From here the painter draws in device pixels.
      painter.setWorldTransform(device.inverted() * painter.worldTransform());
      DrawKeyboardMark(painter, pixels, devicePixelRatioF());
    }
    return;
  }
  // From here the painter draws in device pixels, with the picture's origin
  // on the whole device pixel nearest the client area's origin, halves going
  // up, where Qt places the client area itself: each pixel of the picture is
  // copied to one device pixel, none is scaled and no coordinate is
  // fractional, which keeps the copy on Qt's plain row copies.
  const QPoint origin(static_cast<int>(std::floor(device.dx() + 0.5)),
                      static_cast<int>(std::floor(device.dy() + 0.5)));
  painter.setWorldTransform(QTransform::fromTranslate(origin.x(), origin.y()) * device.inverted());
  // Qt clips each row of a band to every rectangle of the region and counts
  // each piece as a row, so a region of several rectangles takes thinner
  // bands.
  const QRegion& region = event->region();
  const int rows = std::max(1, BandRows / static_cast<int>(region.rectCount()));
  for (const QRect& area : region) {
    const QRect pixels = device.mapRect(QRectF(area)).toAlignedRect().translated(-origin);
    CopyInBands(painter, picture, pixels & picture.rect(), rows);
    // What lies beyond the picture: a sliver right of it or below it at a
    // fractional ratio, the rest of a maximized window.
    if (pixels.right() >= picture.width()) {
      painter.fillRect(QRect(QPoint(picture.width(), pixels.top()), pixels.bottomRight()),
                       background);
    }
    if (pixels.bottom() >= picture.height()) {
      painter.fillRect(QRect(QPoint(pixels.left(), picture.height()), pixels.bottomRight()),
                       background);
    }
  }
  if (!markShown_.isEmpty()) {
    DrawKeyboardMark(painter, KeyboardMarkPixels(markShown_, canvas_.Scale()), ratio);
  }
}
