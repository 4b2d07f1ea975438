// A form's client area: the widget that shows the form's kept picture on
// its background colour and repaints what the handlers changed.
#pragma once

#include <functional>

#include <QWidget>

#include "platform/color.h"

class QAccessibleInterface;
class TCanvas;

class TClientArea final : public QWidget {
public:
  // Shows `canvas` and takes its changes; the canvas outlives the client
  // area.
  TClientArea(TCanvas& canvas, QWidget* parent);

  // What shows where the picture does not reach (a maximized window).
  void SetBackground(TColor colour) { background_ = colour; }

  // Asks for the canvas's changes to be repainted once the handler that
  // made them has returned; called on the first change after the last
  // repaint, so that one repaint takes them all.
  void RequestRepaint();

  // Called whenever the window moves to another screen and before every
  // paint, so that the owner can make the canvas anew when the device pixel
  // ratio is no longer the canvas's.
  std::function<void()> OnScreenMayHaveChanged;

  // One more accessible child of the client area, after its labels, for
  // what it draws without a widget (see TClientAreaAccessible). Asked
  // whenever assistive technology walks the client area; answers the same
  // registered interface every time, or nullptr for none.
  std::function<QAccessibleInterface*()> AccessibleChild;

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  TCanvas& canvas_;
  TColor background_ = clWhite;
  bool repaintRequested_ = false;
};
