// The pointer's position in whole device pixels, from the window system
// itself where Qt hands it on rounded to logical pixels.
#pragma once

#include <optional>

#include <QPoint>

class QWidget;

// Where the pointer is now on the native window of `topLevel`, in device
// pixels from its top-left corner. On X11 Qt reports pointer positions in
// whole logical pixels, so at a device pixel ratio of 2 or 1.5 two device
// pixels arrive as one; the X server still knows which. Nothing when the
// window system is not X11 (there Qt's positions are exact) or it cannot
// tell.
std::optional<QPoint> NativePointerOn(const QWidget& topLevel);
