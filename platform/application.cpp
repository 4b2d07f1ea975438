// Starting Qt on the program's name alone, saying plainly why it could not
// start, and running the main form.
#include "platform/application.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QStringList>

#include "platform/lazy_icon_style.h"
#include "platform/reposted_alt_press.h"
#include "platform/wayland_closes.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// What Qt says while it starts, held back: on failure it is what the one
// line about the display is made from, on success it is passed on
// afterwards.
struct THeldMessage {
  QtMsgType type;
  std::string file, function, category;
  int line;
  QString text;
};

// Taken for every access to `held` and `holding`: Qt may call the handler
// from any thread.
std::mutex heldLock;
std::vector<THeldMessage> held;
// Messages are held until Qt has started; one that comes later, from a
// thread already in the handler, is passed on at once.
bool holding = true;
std::string programName;

enum class TDisplayKind { X11, Wayland };

// How a platform plugin reports that its display did not answer. Qt then
// tries the next plugin it was asked for, if any, and gives up with a fatal
// message after the last.
struct TDisplayReport {
  TDisplayKind kind;
  const char* category; // nullptr for any
  const char* textStart;
};

constexpr TDisplayReport DisplayReports[] = {
    {TDisplayKind::X11, "qt.qpa.xcb", "could not connect to display"},
    {TDisplayKind::Wayland, nullptr, "Failed to create wl_display"},
};

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The display of that kind that was tried, by the name a user can look up.
std::string Tried(TDisplayKind kind) {
  if (kind == TDisplayKind::X11) {
    const std::string display = Variable("DISPLAY");
    return display.empty() ? "an X display (DISPLAY is not set)" : "X display " + display;
  }
  const std::string display = Variable("WAYLAND_DISPLAY");
  // Without the variable, libwayland tries wayland-0.
  return "Wayland display " + (display.empty() ? std::string("wayland-0") : display);
}

// The kinds of display the held messages report unreachable, in the order
// Qt tried them. The caller holds heldLock.
std::vector<TDisplayKind> UnreachedDisplays() {
  std::vector<TDisplayKind> kinds;
  for (const THeldMessage& message : held) {
    for (const TDisplayReport& report : DisplayReports) {
      const bool matches = (!report.category || message.category == report.category) &&
                           message.text.startsWith(QLatin1String(report.textStart));
      if (matches && std::find(kinds.begin(), kinds.end(), report.kind) == kinds.end()) {
        kinds.push_back(report.kind);
      }
    }
  }
  return kinds;
}

std::string NoDisplayLine(const std::vector<TDisplayKind>& unreached) {
  if (Variable("DISPLAY").empty() && Variable("WAYLAND_DISPLAY").empty()) {
    return "cannot connect to a display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  }
  std::string line = "cannot connect to ";
  for (std::size_t i = 0; i < unreached.size(); ++i) {
    line += (i > 0 ? " or to " : "") + Tried(unreached[i]);
  }
  return line;
}

// Qt could not start: says why, on the terms of TApplication's contract.
// The caller holds heldLock.
[[noreturn]] void GiveUp() {
  const std::vector<TDisplayKind> unreached = UnreachedDisplays();
  if (!unreached.empty()) {
    std::fprintf(stderr, "%s: %s\n", programName.c_str(), NoDisplayLine(unreached).c_str());
  } else {
    // Formatted and written the way Qt's own handler does it.
    for (const THeldMessage& message : held) {
      const QMessageLogContext context(message.file.c_str(), message.line, message.function.c_str(),
                                       message.category.c_str());
      const QString text = qFormatLogMessage(message.type, context, message.text);
      std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
  }
  std::fflush(stderr);
  // Not Qt's abort: a failed start is no crash and leaves no core.
  std::_Exit(1);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  std::unique_lock lock(heldLock);
  if (!holding) {
    lock.unlock();
    qt_message_output(type, context, text);
    return;
  }
  held.push_back({type, context.file ? context.file : "", context.function ? context.function : "",
                  context.category ? context.category : "", context.line, text});
  // Qt gives up only when no platform plugin could start.
  if (type == QtFatalMsg) {
    GiveUp();
  }
}

bool OnWayland() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

TApplication::TApplication(int argc, char** argv)
    : commandLine_(std::make_unique<TQtCommandLine>()) {
  commandLine_->Program = argc > 0 && argv[0] ? argv[0] : "";
  commandLine_->Argv[0] = commandLine_->Program.data();
  programName = BaseName(commandLine_->Program);
  {
    const std::lock_guard lock(heldLock);
    holding = true;
  }
  const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
  app_ = std::make_unique<QApplication>(commandLine_->Argc, commandLine_->Argv);
  QApplication::setStyle(new TLazyIconStyle);
  qInstallMessageHandler(previous);
  std::vector<THeldMessage> started;
  {
    const std::lock_guard lock(heldLock);
    started.swap(held);
    holding = false;
  }
  for (const THeldMessage& message : started) {
    const QMessageLogContext context(message.file.c_str(), message.line, message.function.c_str(),
                                     message.category.c_str());
    qt_message_output(message.type, context, message.text);
  }
}

TApplication::~TApplication() {
  // On Wayland nothing is destroyed once the message loop has ended: the
  // forms' windows would race Qt's Wayland event threads (see
  // platform/wayland_closes.h), and Qt 6.4's teardown of its Wayland
  // connection waits for an event thread that may be waiting in
  // wl_display_read_events with nothing to wake it. The program keeps
  // nothing, so the process ends here, its output flushed, with the loop's
  // status; the leak check that the sanitizer build runs at exit comes
  // first, with the forms and Qt still reachable from this object.
  if (exitStatus_ && OnWayland()) {
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    std::_Exit(*exitStatus_);
  }
  forms_.clear();
  if (!app_ || !OnWayland()) {
    return;
  }
  // The loop did not end (an exception is on its way out): Qt and its
  // command line stay, still reachable, for whatever ends the process.
  struct TQtKeptToExit {
    std::unique_ptr<TQtCommandLine> CommandLine;
    std::unique_ptr<QApplication> App;
  };
  // Volatile, so that the optimiser keeps the pointer.
  [[maybe_unused]] static TQtKeptToExit* volatile kept = nullptr;
  kept = new TQtKeptToExit{std::move(commandLine_), std::move(app_)};
}

void TApplication::SetDesktopFileName(const QString& id) {
  QGuiApplication::setDesktopFileName(id);
}

void TApplication::SetIcon(const QString& path) {
  const auto isPng = [](const QFileInfo& file) {
    return file.suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
  };
  const QFileInfo given(path);
  QStringList pngs;
  if (given.isDir()) {
    // By suffix: a name filter is a regular expression, compiled (and its
    // library paged in) for nothing.
    for (QDirIterator entries(path, QDir::Files); entries.hasNext();) {
      const QFileInfo file(entries.next());
      if (isPng(file)) {
        pngs.append(file.filePath());
      }
    }
  } else if (isPng(given)) {
    pngs.append(path);
  } else {
    QApplication::setWindowIcon(QIcon(path));
    return;
  }
  // A QIcon made from the files would ask every image plugin whether it
  // reads PNG, loading each; with the format named and detection off, Qt
  // takes its built-in PNG reader straight away.
  QIcon icon;
  for (const QString& png : pngs) {
    QImageReader reader(png, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull()) {
      icon.addPixmap(QPixmap::fromImage(image));
    }
  }
  QApplication::setWindowIcon(icon);
}

int TApplication::Run() {
  if (forms_.empty()) {
    exitStatus_ = 0;
    return 0;
  }
  forms_.front()->Show();
  const TRepostedAltPress altPresses;
  std::optional<TWaylandCloses> closes;
  if (OnWayland()) {
    closes.emplace(*forms_.front()->Window());
  }
  exitStatus_ = app_->exec();
  return *exitStatus_;
}
