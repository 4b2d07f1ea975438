// Left clicks on a form's client area, read from the top-level window's own
// mouse events, where the window system's position is still exact.
//
//   window y     20.67  21.33  22.00     ratio 1.5, the client area from
//   window device  | 31  | 32  | 33  |    logical y 21 (device 31.5), its
//   picture row    |  -  |  0  |  1  |    picture from device row 32: the
//   client y       |  -  |  0  |  0  |    pointer at y 21.33 to 21.99 is on
//                                         the picture's first device row
//
// Qt Widgets rounds a position to a whole logical pixel before a widget
// sees it, which at a ratio above 1 can name the neighbour of the pixel
// drawn under the pointer. The reader takes the window's position instead,
// finds the window's device pixel under it and so the picture's
// (TDeviceScale), and the logical pixel that device pixel shows
// (TShownPixels).
//
//   ratio 0.75, from the    device column    |  0  |  1  |  2  |  3  |
//   client area's first     picture pixels   | 0 1 | 1 2 | 2 3 | 4 5 |
//   device column           clicked          |  0  |  2  |  3  |  4  |
//
// Below a ratio of 1 the picture stays at 1 and is shrunk onto the screen:
// a device pixel covers parts of two of its pixels or more, and shows most
// of the one under its centre, which the click hits.
#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QPoint>
#include <QPointF>

class QWidget;
class QWindow;
class TCanvas;

class TClickReader final : public QObject {
public:
  // Reads clicks on `client`, whose picture `canvas` holds; both outlive
  // the reader. `onClick` is asked for at each click, so it may change.
  TClickReader(const QWidget& client, const TCanvas& canvas,
               const std::function<void(int x, int y)>& onClick);

  // Any button pressed anywhere in the window, the menu bar included.
  std::function<void()> OnAnyPress;

  // Reads the mouse events of `window`, the client area's top-level window,
  // from now on.
  void Watch(QWindow& window);

  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The client pixel shown under a position in the window's logical pixels;
  // nothing when that is not on the client area.
  std::optional<QPoint> ClientPixelAt(QPointF windowPosition) const;

  const QWidget& client_;
  const TCanvas& canvas_;
  const std::function<void(int x, int y)>& onClick_;
  bool pressed_ = false;
};
