// What Qt says while it starts: held back, and on failure turned into the
// one line that says why the program cannot run.
#include "platform/startup_messages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include <QGuiApplication>
#include <QScreen>
#include <QString>

#include "platform/display_name.h"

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
bool holding = false;
std::string programName;
QtMessageHandler previousHandler = nullptr;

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

// Fewer bits per pixel than this, and Qt's raster engine has no image
// format to paint the window in.
constexpr int LeastDepth = 16;

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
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
    line += (i > 0 ? " or to " : "") + DisplayName(unreached[i]);
  }
  return line;
}

// Points into `message`, which outlives it.
QMessageLogContext ContextOf(const THeldMessage& message) {
  return QMessageLogContext(message.file.c_str(), message.line, message.function.c_str(),
                            message.category.c_str());
}

// Qt could not start: says why. The caller holds heldLock.
[[noreturn]] void GiveUp() {
  const std::vector<TDisplayKind> unreached = UnreachedDisplays();
  if (!unreached.empty()) {
    EndWithLine(programName, NoDisplayLine(unreached));
  }
  // Formatted and written the way Qt's own handler does it.
  for (const THeldMessage& message : held) {
    const QString text = qFormatLogMessage(message.type, ContextOf(message), message.text);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  }
  std::fflush(stderr);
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

// The screen by the name a user can look up.
std::string ScreenName() {
  if (OnX11()) {
    return DisplayName(TDisplayKind::X11);
  }
  return "the screen";
}

} // namespace

TStartupMessages::TStartupMessages(std::string program) {
  {
    const std::lock_guard lock(heldLock);
    programName = std::move(program);
    holding = true;
  }
  previousHandler = qInstallMessageHandler(HoldMessage);
}

TStartupMessages::~TStartupMessages() {
  qInstallMessageHandler(previousHandler);
  std::vector<THeldMessage> started;
  {
    const std::lock_guard lock(heldLock);
    started.swap(held);
    holding = false;
  }
  for (const THeldMessage& message : started) {
    qt_message_output(message.type, ContextOf(message), message.text);
  }
}

void TStartupMessages::RequireDrawableScreen() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen && screen->depth() < LeastDepth) {
    EndWithLine(programName, ScreenName() + " has " + std::to_string(screen->depth()) +
                                 " bits per pixel; the program needs " +
                                 std::to_string(LeastDepth) + " or more");
  }
}
