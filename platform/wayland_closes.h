// Closing windows on Wayland without destroying them, and popups hidden
// only once their last frame is drawn.
//
// Qt 6.4's Wayland client handles each window's frame callbacks (the
// compositor's "drawn, draw the next") on a thread of its own, and the
// destruction of a window's platform window does not wait for that thread.
// A window destroyed while its frame callback is being handled frees the
// mutex and wait condition the thread holds ("QMutex: destroying locked
// mutex" on standard error, then a use of freed memory). Qt destroys the
// platform window of every window whose close is accepted: each menu as it
// closes, the main window as the user closes it.
//
// Hiding a window does not wait for that thread either: the hide destroys
// the window's pending frame callback without the lock the thread takes,
// and when the compositor's "drawn" for it is being handled just then, both
// threads destroy it and libwayland aborts ("wl_proxy_unref: Assertion
// `proxy->refcount > 0' failed"). A menu's last frame, its line lit under
// the pointer, comes just before the click that chooses the line and
// closes the menu.
//
// So on Wayland a close does what it stands for and destroys nothing:
// - a popup (a menu) is hidden once no frame of it is in flight: it asks
//   for an update, which Qt delivers only once the pending frame callback
//   is handled, paints nothing meanwhile, and input waits until it is
//   hidden (at most half a second, for a compositor that has stopped
//   drawing it). Its platform window stays for its next showing, so the
//   thread never finds it gone;
// - closing the main window ends the message loop with status 0, the window
//   still up; the application then ends the process without destroying
//   anything (TApplication's destructor), and the compositor takes the
//   window away.
// Any other window closes as usual.
//
// Measured on Qt 6.4.2. Qt 6.8.2 shows neither fault without it (no abort
// in 40,000 menu choices, where 6.4 had 37 in 10,000; the held-up frame
// callbacks harm no close), so the application installs it only before
// Qt 6.8.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

class TWaylandCloses final : public QObject {
public:
  // Watches the closes of every window of the application while it exists;
  // `main` is the window whose close ends the message loop.
  explicit TWaylandCloses(QWidget& main);
  TWaylandCloses(const TWaylandCloses&) = delete;
  TWaylandCloses& operator=(const TWaylandCloses&) = delete;
  ~TWaylandCloses() override;

  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Hides `popup` once its pending frame, if any, is drawn.
  void HideAfterItsFrame(QWidget& popup);

  QPointer<QWidget> main_;
  // The popup whose hide waits for its frame (the innermost, when one
  // waits within another's wait); its closes meanwhile are refused, the
  // hide being on its way.
  QPointer<QWidget> hiding_;
};
