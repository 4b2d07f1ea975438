// Asking the X server where the pointer is.
#include "platform/native_pointer.h"

#include <QGuiApplication>
#include <QWidget>

// After Qt's headers: Xlib defines macros (Bool, Status, None) that Qt's
// headers use as names.
// clang-format off
#include <X11/Xlib.h>
// clang-format on

std::optional<QPoint> NativePointerOn(const QWidget& topLevel) {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->display() == nullptr) {
    return std::nullopt;
  }
  ::Window root = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int buttons = 0;
  // Fills the caller's variables from one reply; allocates nothing.
  if (XQueryPointer(x11->display(), static_cast<::Window>(topLevel.winId()), &root, &child, &rootX,
                    &rootY, &x, &y, &buttons) == False) {
    return std::nullopt;
  }
  return QPoint(x, y);
}
