// A form's client area: the widget that shows the form's kept picture on
// its background colour, repaints what the handlers changed, and holds the
// window's keyboard focus.
#pragma once

#include <functional>
#include <memory>

#include <QRect>
#include <QWidget>

#include "platform/color.h"

class QAccessibleInterface;
class QKeyEvent;
class TAnnouncement;
class TCanvas;

class TClientArea final : public QWidget {
public:
  // Shows `canvas` and takes its changes; the canvas outlives the client
  // area.
  TClientArea(TCanvas& canvas, QWidget* parent);
  ~TClientArea() override;

  // What shows where the picture does not reach (a maximized window).
  void SetBackground(TColor colour) { background_ = colour; }

  // Asks for the canvas's changes to be repainted once the handler that
  // made them has returned; called on the first change after the last
  // repaint, so that one repaint takes them all.
  void RequestRepaint();

  // Marks `box` as the keyboard's place: a box in logical pixels whose
  // outermost pixels are an outline the picture draws, where the mark lies
  // just inside (see keyboard_mark.h), over the picture and never in it. It
  // shows while the client area has the focus and the mark is on; an empty
  // box takes it away. The boxes it leaves and takes are repainted once the
  // handler has returned, with the canvas's changes.
  void SetKeyboardMark(QRect box);
  // Turns the mark on (only once it has a place) or off, keeping its place.
  void SetKeyboardMarkOn(bool on);
  bool KeyboardMarkShown() const { return markOn_ && !mark_.isEmpty() && hasFocus(); }

  // Called before every paint, so that the owner can make the canvas anew
  // when the device pixel ratio differs from the canvas's.
  std::function<void()> BeforePaint;

  // One more accessible child of the client area, after its labels, for
  // what it draws without a widget (see TClientAreaAccessible). Asked
  // whenever assistive technology walks the client area; answers the same
  // registered interface every time, or nullptr for none.
  std::function<QAccessibleInterface*()> AccessibleChild;

  // A key pressed while the client area has the focus; true when it was
  // taken.
  std::function<bool(const QKeyEvent&)> OnKeyPress;
  // The client area gained (true) or lost the keyboard focus; a gain is
  // told once the event loop is back, after Qt has told assistive
  // technology of it.
  std::function<void(bool)> OnFocusChange;

  // The client area's spoken line, the last of its accessible children;
  // nullptr until the first is said.
  TAnnouncement* Announcement() const { return announcement_.get(); }
  // Says `line` to a screen reader (see TAnnouncement) once the handler
  // that asks and what follows from it are done, a menu giving the focus
  // back among them (the focus is told first); of lines asked for
  // meanwhile, the last. Nothing without a screen reader.
  void Announce(const QString& line);
  // A line asked for is waiting to be said.
  bool Announcing() const { return linePending_; }

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  struct TUnregister {
    void operator()(TAnnouncement* announcement) const;
  };

  // Asks for a repaint of the mark's place as it is shown now, and of where
  // it was when the last repaint was asked for.
  void MarkChanged();
  // Tells a focus gained and then the line asked for, whichever of them
  // are pending.
  void TellPending();
  // Posts the one request (TRepaintRequest) by which, once the event loop
  // is back, the canvas's changes are repainted and what is pending is
  // told; nothing while one is on its way.
  void PostRequest();

  TCanvas& canvas_;
  std::unique_ptr<TAnnouncement, TUnregister> announcement_;
  QString pendingLine_;
  bool linePending_ = false;
  bool focusInPending_ = false;
  bool requestPosted_ = false;
  TColor background_ = clWhite;
  bool repaintRequested_ = false;
  QRect mark_;
  bool markOn_ = false;
  // Where the mark showed at the last repaint (empty: nowhere), and whether
  // a repaint of its places is pending.
  QRect markShown_;
  bool markChanged_ = false;
};
