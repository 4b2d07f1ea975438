// Closing windows on Wayland without destroying them.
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
// So on Wayland a close does what it stands for and destroys nothing:
// - a popup (a menu) is hidden; its platform window stays for its next
//   showing, so the thread never finds it gone;
// - closing the main window ends the message loop with status 0, the window
//   still up; the application then ends the process without destroying
//   anything (TApplication's destructor), and the compositor takes the
//   window away.
// Any other window closes as usual.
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
  QPointer<QWidget> main_;
};
