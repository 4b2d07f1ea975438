// The program's window: a fixed-size client area with a kept picture, a menu
// bar above it, clicks reported in client coordinates, and the window's
// size following its state.
#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QRect>
#include <QString>

#include "platform/canvas.h"
#include "platform/color.h"

class QAccessibleInterface;
class QKeyEvent;
class QMainWindow;
class QWidget;
class QWindow;
class TClickReader;
class TClientArea;
class TMainMenu;

class TForm {
public:
  TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;
  // Members of a derived form (labels, timers, the menu) are gone by now;
  // each of them cleans up its own Qt objects, so any order is safe.
  virtual ~TForm();

  // The window title.
  void SetCaption(const QString& caption);
  // The client area below the menu bar gets exactly this size, and the
  // window keeps it unless maximized. The canvas is made anew at that size,
  // the background colour everywhere, its pen and brush kept; Canvas()
  // stays the same object.
  void SetClientSize(int width, int height);
  // The client area's background. The canvas is cleared to it, so what was
  // drawn before is gone, as on a window whose background is painted anew.
  void SetColor(TColor color);
  // The menu bar, above the client area; the window owns the bar from now on.
  void SetMenu(TMainMenu& menu);

  // The kept drawing surface in client coordinates, at the device pixel
  // ratio of the window's screen, on the background colour; what a handler
  // draws reaches the screen as one repaint of the changed area once the
  // handler has returned, and the picture comes back whenever the window is
  // exposed again.
  TCanvas& Canvas() { return canvas_; }

  // A left click on the client area: pressed inside it and released inside
  // it, reported on the release, at the logical pixel shown on the device
  // pixel under the pointer where the window system reports the release
  // (see TClickReader). The second click of a double click is not a click,
  // nor is a press that closes an open menu.
  std::function<void(int x, int y)> OnClick;
  // The window is now on a screen of another device pixel ratio (or the
  // ratio changed): the canvas has been made anew at the new resolution,
  // the background colour everywhere, its pen and brush kept, and whatever
  // it showed must be drawn again.
  std::function<void()> OnRedraw;

  // One accessible child of the client area after its labels, for what the
  // picture shows that no widget stands for: `child` answers the same
  // registered interface every time it is asked (it may make it on the first
  // call), or nullptr; an empty function takes the child away. The caller
  // keeps the interface valid while it is installed.
  void SetAccessibleChild(std::function<QAccessibleInterface*()> child);

  // The client area holds the window's keyboard focus: it takes it when the
  // window is activated and gets it back when a menu closes. A key pressed
  // there; true when the handler took it.
  std::function<bool(const QKeyEvent&)> OnKeyPress;
  // The client area gained (true) or lost the keyboard focus. A gain is
  // told once the event loop is back, after Qt has told assistive
  // technology that the client area has the focus.
  std::function<void(bool focused)> OnFocusChange;
  bool HasFocus() const;
  // The keyboard's place on the client area: a box in client coordinates
  // whose outermost pixels are an outline the picture draws (a cell's grid
  // lines), or an empty box for none. Its mark is drawn just inside the
  // outline, over the picture and never in it (TClientArea::
  // SetKeyboardMark), from the first key a handler takes until the next
  // mouse press in the window, and only while the client area has the
  // focus: a mouse user never sees it, as a focus mark shows only for the
  // keyboard.
  void SetKeyboardPlace(QRect box);

  // Says `line` to a screen reader without moving its focus; nothing when
  // none listens.
  void Announce(const QString& line);
  // A line asked for is waiting to be said: it is said once the handler
  // that asked and what follows from it are done, a menu giving the focus
  // back among them.
  bool Announcing() const;

  void Show();

  // The top-level window (a QMainWindow).
  QWidget* Window() const;
  // The client area; its coordinates are client coordinates. Labels live on it.
  QWidget* Client() const;

private:
  // Makes the canvas anew when the client area's device pixel ratio differs
  // from the canvas's, and asks for the picture again; keeps the window's
  // background out below a ratio of 1 (LeaveWindowBackgroundOut).
  void FollowDevicePixelRatio();
  // A maximized or full-screen window takes the size it is given, its client
  // area with it, which shows the background beyond the picture; otherwise
  // the window keeps its one size (KeepOneSize), and the window manager may
  // still maximize it.
  void FollowWindowState(Qt::WindowStates states);

  // Declared before the window, so the window, whose painting and clicks
  // read them, goes first.
  TCanvas canvas_{0, 0};
  TColor color_ = clWhite;
  std::unique_ptr<QMainWindow> window_;
  TClientArea* client_; // owned by window_
  std::unique_ptr<TClickReader> clicks_;
  // The top-level window whose clicks and state are followed.
  QPointer<QWindow> watched_;
};
