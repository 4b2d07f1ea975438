// Left clicks delivered to the top-level QWindow at exact positions.
#include "window_clicks.h"

#include <cmath>

#include <QTest>
#include <QWidget>
#include <QWindow>

#include "platform/form.h"

namespace {

// The client area's origin in the top-level window, in logical pixels.
QPointF ClientOrigin(const TForm& form) {
  return form.Client()->mapTo(form.Window(), QPoint(0, 0));
}

} // namespace

QPointF WindowPointOfPicturePoint(const TForm& form, QPointF device) {
  const double ratio = form.Window()->devicePixelRatio();
  const QPointF origin = ClientOrigin(form) * ratio;
  const QPointF pictureOrigin(std::floor(origin.x() + 0.5), std::floor(origin.y() + 0.5));
  return (pictureOrigin + device) / ratio;
}

QPointF WindowPointOfClientPoint(const TForm& form, QPointF client) {
  return ClientOrigin(form) + client;
}

namespace {

void Deliver(const TForm& form, QPointF window, Qt::MouseButtons state, Qt::MouseButton button,
             QEvent::Type type) {
  QWindow* const handle = form.Window()->windowHandle();
  QTest::lastMouseTimestamp += 1;
  qt_handleMouseEvent(handle, window, handle->mapToGlobal(window), state, button, type,
                      Qt::NoModifier, QTest::lastMouseTimestamp);
}

} // namespace

void MoveInWindow(const TForm& form, QPointF window) {
  Deliver(form, window, Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
}

void ClickInWindow(const TForm& form, QPointF window) {
  MoveInWindow(form, window);
  Deliver(form, window, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
  Deliver(form, window, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
  QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
}
