// The program's Qt application: started on the program's name alone, its
// forms, and its message loop.
#include "platform/application.h"

#include <string>

#include <QApplication>

#include "platform/accessibility_switch.h"
#include "platform/cursor_theme_below_one.h"
#include "platform/display_loss.h"
#include "platform/display_name.h"
#include "platform/lazy_icon_style.h"
#include "platform/reposted_alt_press.h"
#include "platform/startup_messages.h"
#include "platform/wayland_closes.h"
#include "platform/wayland_exit.h"
#include "platform/window_icon.h"

namespace {

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

TApplication::TApplication(int argc, char** argv)
    : commandLine_(std::make_unique<TQtCommandLine>()) {
  commandLine_->Program = argc > 0 && argv[0] ? argv[0] : "";
  commandLine_->Argv[0] = commandLine_->Program.data();
  const std::string program = BaseName(commandLine_->Program);
  {
    const TStartupMessages startup(program);
    app_ = std::make_unique<QApplication>(commandLine_->Argc, commandLine_->Argv);
    startup.RequireDrawableScreen();
  }
  EndOnDisplayLossInOneLine(program);
  if (OnWayland()) {
    DropCursorThemeLineAtSizeZero();
  }
  QApplication::setStyle(new TLazyIconStyle);
}

TApplication::~TApplication() {
  if (exitStatus_ && OnWayland()) {
    ExitKeepingEverything(*exitStatus_);
  }
  forms_.clear();
  if (app_ && OnWayland()) {
    // The loop did not end (an exception is on its way out): Qt and its
    // command line stay for whatever ends the process.
    KeepUntilExit(std::move(app_));
    KeepUntilExit(std::move(commandLine_));
  }
}

void TApplication::SetDesktopFileName(const QString& id) {
  QGuiApplication::setDesktopFileName(id);
}

void TApplication::SetIcon(const QString& path) {
  QApplication::setWindowIcon(ReadWindowIcon(path));
}

int TApplication::Run() {
  if (forms_.empty()) {
    exitStatus_ = 0;
    return 0;
  }
  forms_.front()->Show();
  const TRepostedAltPress altPresses;
  FollowAccessibilitySwitch();
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
  // Qt 6.8's Wayland client shows neither of the faults TWaylandCloses
  // keeps away.
  std::optional<TWaylandCloses> closes;
  if (OnWayland()) {
    closes.emplace(*forms_.front()->Window());
  }
#endif
  exitStatus_ = app_->exec();
  return *exitStatus_;
}
