// Qt's Wayland client loads its cursor theme at the cursor size times the
// window's device pixel ratio cut to a whole number: size 0 below a ratio
// of 1.
#include "platform/cursor_theme_below_one.h"

#include <cstring>

#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler previousHandler = nullptr;

// Qt's line: `Could not load cursor theme "default" size 0`, the theme's
// name quoted.
bool IsCursorThemeAtSizeZero(const QMessageLogContext& context, const QString& text) {
  return context.category && std::strcmp(context.category, "qt.qpa.wayland") == 0 &&
         text.startsWith(QLatin1String("Could not load cursor theme ")) &&
         text.endsWith(QLatin1String(" size 0"));
}

void DropAtSizeZero(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (!IsCursorThemeAtSizeZero(context, text)) {
    previousHandler(type, context, text);
  }
}

} // namespace

void DropCursorThemeLineAtSizeZero() {
  previousHandler = qInstallMessageHandler(DropAtSizeZero);
}
