// Qt says the loss of its display in more than one line, and ends with a
// status of its release's choosing: the program says it in one line of its
// own and ends with status 1.
#include "platform/display_loss.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

#include <QString>
#include <QtGlobal>

#include "platform/display_name.h"

namespace {

// How Qt says, as it gives up on its display, what went wrong.
struct TGivingUp {
  const char* textStart;
  // The display whose connection broke; nothing for another fatal error,
  // whose line Qt's own words say best.
  std::optional<TDisplayKind> lost;
};

constexpr TGivingUp GivingUpLines[] = {
    // "... (error 1). Did the X11 server die?", "...: I/O error (code 1)".
    {"The X11 connection broke", TDisplayKind::X11},
    // Qt 6.8 also says "... broke during blocking read event".
    {"The Wayland connection broke", TDisplayKind::Wayland},
    {"The Wayland connection experienced a fatal error", std::nullopt},
};

// Taken for good by the first thread that ends the process; any other one
// that gives up too waits here for that end.
std::mutex endLock;
std::string programName;
QtMessageHandler previousHandler = nullptr;

void EndOnGivingUp(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  for (const TGivingUp& line : GivingUpLines) {
    if (!text.startsWith(QLatin1String(line.textStart))) {
      continue;
    }
    endLock.lock();
    if (line.lost) {
      EndWithLine(programName, "the connection to " + DisplayName(*line.lost) + " broke");
    }
    previousHandler(type, context, text);
    std::fflush(stderr);
    std::_Exit(1);
  }
  previousHandler(type, context, text);
}

} // namespace

void EndOnDisplayLossInOneLine(const std::string& program) {
  programName = program;
  previousHandler = qInstallMessageHandler(EndOnGivingUp);
  // A write to an X server that has gone then fails, and Qt finds the loss
  // and says it; the signal's default would end the program without a
  // word.
  std::signal(SIGPIPE, SIG_IGN);
}
