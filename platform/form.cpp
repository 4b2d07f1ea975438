// The form's window: its client area at one size, its canvas at the
// screen's resolution, and its size as the window state asks.
#include "platform/form.h"

#include <functional>
#include <utility>

#include <QLayout>
#include <QMainWindow>
#include <QWidget>
#include <QWindow>

#include "platform/click_reader.h"
#include "platform/client_area.h"
#include "platform/client_area_accessible.h"
#include "platform/kept_size.h"
#include "platform/menu.h"
#include "platform/ratio_below_one.h"

namespace {

// Follows the window's state as the window system reports it.
class TWindowStateWatch final : public QObject {
public:
  explicit TWindowStateWatch(std::function<void(Qt::WindowStates)> follow, QObject* parent)
      : QObject(parent), follow_(std::move(follow)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange) {
      follow_(static_cast<QWidget*>(watched)->windowState());
    }
    return false;
  }

private:
  std::function<void(Qt::WindowStates)> follow_;
};

} // namespace

TForm::TForm()
    // The factory is there before the client area exists: Qt keeps the first
    // interface it makes for a widget.
    : window_((InstallClientAreaAccessibility(), std::make_unique<QMainWindow>())),
      client_(new TClientArea(canvas_, window_.get())),
      clicks_(std::make_unique<TClickReader>(*client_, canvas_, OnClick)) {
  window_->setCentralWidget(client_);
  window_->layout()->setSizeConstraint(QLayout::SetFixedSize);
  TakeBackOneSize(*window_);
  client_->BeforePaint = [this] { FollowDevicePixelRatio(); };
  client_->OnKeyPress = [this](const QKeyEvent& key) {
    const bool taken = OnKeyPress && OnKeyPress(key);
    if (taken) {
      client_->SetKeyboardMarkOn(true);
    }
    return taken;
  };
  clicks_->OnAnyPress = [client = client_] { client->SetKeyboardMarkOn(false); };
  client_->OnFocusChange = [this](bool focused) {
    if (OnFocusChange) {
      OnFocusChange(focused);
    }
  };
  // The window's focus widget from the start, so that the first
  // activation gives it the focus.
  client_->setFocus();
  canvas_.OnChange = [client = client_] { client->RequestRepaint(); };
  window_->installEventFilter(new TWindowStateWatch(
      [this](Qt::WindowStates states) { FollowWindowState(states); }, client_));
  SetClientSize(0, 0);
}

TForm::~TForm() = default;

void TForm::SetCaption(const QString& caption) {
  window_->setWindowTitle(caption);
}

void TForm::SetClientSize(int width, int height) {
  if (TDeviceScale(client_->devicePixelRatio()) != canvas_.Scale()) {
    canvas_.SetDevicePixelRatio(client_->devicePixelRatio());
  }
  canvas_.SetSize(width, height);
  canvas_.Clear(color_);
  canvas_.TakeChanges(); // all of it is repainted anyway
  client_->setFixedSize(width, height);
  if (watched_) {
    FollowWindowState(window_->windowState());
  }
  client_->update();
}

void TForm::SetColor(TColor color) {
  color_ = color;
  client_->SetBackground(color);
  canvas_.Clear(color_);
  client_->update();
}

void TForm::SetMenu(TMainMenu& menu) {
  window_->setMenuBar(menu.Bar());
}

void TForm::Show() {
  FollowWindowState(window_->windowState());
  window_->show();
  QWindow* window = window_->windowHandle();
  if (window == watched_) {
    return;
  }
  watched_ = window;
  clicks_->Watch(*window);
  // A new screen may have another ratio: the canvas follows at once, not
  // only at the next paint.
  QObject::connect(window, &QWindow::screenChanged, client_, [this] { FollowDevicePixelRatio(); });
  // A maximize is followed as soon as it is asked for, before the window
  // system answers: on Wayland the answer is a size the window must fill at
  // once, and the compositor ends a program whose window stays smaller. Its
  // end is followed only once the window system reports it (the state
  // watch), for the same reason.
  QObject::connect(window, &QWindow::windowStateChanged, client_, [this](Qt::WindowState state) {
    if (state == Qt::WindowMaximized || state == Qt::WindowFullScreen) {
      FollowWindowState(state);
    }
  });
}

void TForm::SetAccessibleChild(std::function<QAccessibleInterface*()> child) {
  client_->AccessibleChild = std::move(child);
}

void TForm::SetKeyboardPlace(QRect box) {
  client_->SetKeyboardMark(box);
}

bool TForm::HasFocus() const {
  return client_->hasFocus();
}

void TForm::Announce(const QString& line) {
  client_->Announce(line);
}

bool TForm::Announcing() const {
  return client_->Announcing();
}

QWidget* TForm::Window() const {
  return window_.get();
}

QWidget* TForm::Client() const {
  return client_;
}

void TForm::FollowWindowState(Qt::WindowStates states) {
  if (states & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    LetAnySize(*window_);
    client_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    client_->setFixedSize(canvas_.Width(), canvas_.Height());
    KeepOneSize(*window_);
  }
}

void TForm::FollowDevicePixelRatio() {
  // The menu bar and the client area cover the window whole.
  LeaveWindowBackgroundOut(*window_);
  if (TDeviceScale(client_->devicePixelRatio()) == canvas_.Scale()) {
    return;
  }
  canvas_.SetDevicePixelRatio(client_->devicePixelRatio());
  canvas_.Clear(color_);
  if (OnRedraw) {
    OnRedraw();
  }
  // Everything is repainted anyway.
  canvas_.TakeChanges();
  client_->update();
}
